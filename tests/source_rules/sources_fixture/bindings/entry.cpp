// A unit of the shared library outside the library's folders.
