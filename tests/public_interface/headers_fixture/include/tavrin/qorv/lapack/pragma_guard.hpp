// A header guarded by pragma, which defines a value.
#pragma once
#define ALPHA_VERSION 5
