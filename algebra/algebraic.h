#pragma once

// The few of Calcium's algebraic numbers (qqbar) that the eigenvalues need,
// behind a C interface: Calcium's headers are C, not C++.

#include <acb.h>
#include <flint/fmpq.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz_poly.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kelvo_roots kelvo_roots;

// The roots of an irreducible integer polynomial of degree n >= 1; null
// when stopped (where given) answers non-zero first.
kelvo_roots* kelvo_roots_of(const fmpz_poly_t poly, int (*stopped)(void*), void* context);
void kelvo_roots_free(kelvo_roots* roots);
long kelvo_roots_count(const kelvo_roots* roots);
// Whether root k is real (its imaginary part exactly 0), decided exactly
// when the roots were made.
int kelvo_root_is_real(const kelvo_roots* roots, long k);
// The sign of root k's imaginary part: -1, 0 or 1, exactly.
int kelvo_root_sgn_im(kelvo_roots* roots, long k);
// The real (imaginary != 0: imaginary) part of root k against t, and the
// same part of root k of a against root l of b: -1, 0 or 1, exactly;
// KELVO_STOPPED when stopped (where given) answered non-zero first.
#define KELVO_STOPPED 2
int kelvo_root_cmp_part(kelvo_roots* roots, long k, int imaginary, const fmpq_t t,
                        int (*stopped)(void*), void* context);
int kelvo_roots_cmp_part(kelvo_roots* a, long k, kelvo_roots* b, long l, int imaginary,
                         int (*stopped)(void*), void* context);
// An enclosure of the real (imaginary != 0: imaginary) part of root k,
// accurate to about prec bits of root k (refining the roots' enclosures).
void kelvo_root_part(arb_t out, kelvo_roots* roots, long k, int imaginary, long prec);
// Whether that part is exactly t.
int kelvo_root_part_is(const kelvo_roots* roots, long k, int imaginary, const fmpq_t t);
// An enclosure of root k accurate to about prec bits (refining the roots').
void kelvo_root_enclosure(acb_t out, kelvo_roots* roots, long k, long prec);
// Whether the real (imaginary) part of g(root k) is exactly t.
int kelvo_value_part_is(const kelvo_roots* roots, long k, const fmpq_poly_t g, int imaginary,
                        const fmpq_t t);
// g(root k) written in LaTeX in radicals where it has them and its minimal
// polynomial has degree 4 at most, else null and (where minimal is given)
// that polynomial in minimal. Freed with flint_free.
char* kelvo_value_latex(const kelvo_roots* roots, long k, const fmpq_poly_t g, fmpz_poly_t minimal);

#ifdef __cplusplus
}
#endif
