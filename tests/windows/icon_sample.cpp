// A program that only holds two icons of its own (built from make_test_icons.py), for the tests
// of the items' icons; it does nothing when started.
int main() {
  return 0;
}
