// A source of the library's folders that a library unit compiles.
int alpha() { return 1; }
