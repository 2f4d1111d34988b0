// Refused: a declaration macro.
#ifndef FIXTURE_TABLE_HPP
#define FIXTURE_TABLE_HPP
#define FIXTURE_DECLARE(T) void table(T);
FIXTURE_DECLARE(float)
#endif
