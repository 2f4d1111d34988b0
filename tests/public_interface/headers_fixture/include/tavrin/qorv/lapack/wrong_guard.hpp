// A guard whose define is not the name it tests.
#ifndef ALPHA_TESTED_HPP
#define ALPHA_DEFINED_HPP
#endif
