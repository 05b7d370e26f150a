# Writes a file's bytes into a C++ source as an array, so that the program carries them.
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DNAME=kName -DNAMESPACE=ns -P embed-bytes.cmake
# The source defines `extern const unsigned char NAME[]` and `extern const std::size_t NAME_size`.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
get_filename_component(input_name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// The bytes of ${input_name}, generated at build time by embed-bytes.cmake.
#include <cstddef>

namespace ${NAMESPACE} {
extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}_size;
const unsigned char ${NAME}[] = {
  ${bytes}
};
const std::size_t ${NAME}_size = ${size};
}  // namespace ${NAMESPACE}
")
