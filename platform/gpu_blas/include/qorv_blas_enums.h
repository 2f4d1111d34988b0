/* C enumerations of the GPU BLAS interfaces, numbered as in the C BLAS interface. */
#ifndef QORV_BLAS_ENUMS_H
#define QORV_BLAS_ENUMS_H

typedef enum QORV_LAYOUT { QORV_ROW_MAJOR = 101, QORV_COL_MAJOR = 102 } QORV_LAYOUT;
typedef enum QORV_TRANSPOSE { QORV_NOTRANS = 111, QORV_TRANS = 112, QORV_CONJTRANS = 113 } QORV_TRANSPOSE;
typedef enum QORV_UPLO { QORV_UPPER = 121, QORV_LOWER = 122 } QORV_UPLO;
typedef enum QORV_DIAG { QORV_NONUNIT = 131, QORV_UNIT = 132 } QORV_DIAG;
typedef enum QORV_SIDE { QORV_LEFT = 141, QORV_RIGHT = 142 } QORV_SIDE;

#endif
