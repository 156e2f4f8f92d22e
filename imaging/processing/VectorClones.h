// Marks a hot loop to be compiled twice, once for AVX2 and once for the baseline x86-64,
// with the choice made once at load time. Both builds perform the same IEEE operations in
// the same order (no multiply-add contraction in this library), so they give equal results.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PARLUNE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PARLUNE_VECTOR_CLONES
#endif
