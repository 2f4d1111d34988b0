// Refused: a header that undefines what an include defined leaves the program without it.
#pragma once
#include <cassert>
#undef assert
