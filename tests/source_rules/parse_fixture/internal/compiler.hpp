// Included only under a condition the parse answers otherwise: never opened by it.
#pragma once
inline int hidden_helper() { return 5; }
