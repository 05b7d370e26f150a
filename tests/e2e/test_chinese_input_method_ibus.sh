# The input method test of test_chinese_input_method with ibus and libpinyin in place of fcitx5.
INPUT_METHOD=ibus source "$(dirname "$0")/test_chinese_input_method.sh" "$1"
