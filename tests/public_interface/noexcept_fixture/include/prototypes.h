/* C-linkage prototypes, whose definitions take their linkage. */
#ifdef __cplusplus
extern "C" {
#endif
int declared_in_header(int x);
#ifdef __cplusplus
}
#endif
