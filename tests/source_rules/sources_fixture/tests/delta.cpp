// A source outside the library's folders that a library unit compiles (refused).
int delta() { return 4; }
