/* Accepted: its include guard is its only macro. */
#ifndef FIXTURE_PLAIN_H
#define FIXTURE_PLAIN_H
void plain(void);
#endif
