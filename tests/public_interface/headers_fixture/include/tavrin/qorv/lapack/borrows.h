/* Refused: the exception belongs to c_noexcept.h alone. */
#ifndef FIXTURE_BORROWS_H
#define FIXTURE_BORROWS_H
#define QORV_NOEXCEPT
void borrows(void) QORV_NOEXCEPT;
#endif
