// A C++ source of the library's folders, of another extension, that no library unit compiles (refused).
int beta() { return 2; }
