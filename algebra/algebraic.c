#include "algebraic.h"

#include <arb_fmpz_poly.h>
#include <qqbar.h>

struct kelvo_roots
{
    qqbar_ptr v;
    slong n;
};

// The roots are isolated by Arb (milliseconds where Calcium's own isolation
// takes minutes, for roots hundreds of orders of magnitude apart), then each
// becomes an algebraic number as Calcium keeps one: its minimal polynomial
// (primitive, positive leading coefficient) and an enclosure that holds it
// alone, a real root's with an imaginary part of exactly 0.
kelvo_roots* kelvo_roots_of(const fmpz_poly_t poly)
{
    kelvo_roots* r = flint_malloc(sizeof(kelvo_roots));
    fmpz_poly_t minimal;
    acb_ptr z;
    slong k;
    r->n = fmpz_poly_degree(poly);
    r->v = _qqbar_vec_init(r->n);
    fmpz_poly_init(minimal);
    fmpz_poly_primitive_part(minimal, poly);
    if (fmpz_sgn(fmpz_poly_lead(minimal)) < 0)
        fmpz_poly_neg(minimal, minimal);
    z = _acb_vec_init(r->n);
    arb_fmpz_poly_complex_roots(z, minimal, 0, QQBAR_DEFAULT_PREC);
    for (k = 0; k < r->n; ++k) {
        fmpz_poly_set(QQBAR_POLY(r->v + k), minimal);
        acb_set(QQBAR_ENCLOSURE(r->v + k), z + k);
    }
    _acb_vec_clear(z, r->n);
    fmpz_poly_clear(minimal);
    return r;
}

void kelvo_roots_free(kelvo_roots* roots)
{
    if (!roots)
        return;
    _qqbar_vec_clear(roots->v, roots->n);
    flint_free(roots);
}

long kelvo_roots_count(const kelvo_roots* roots)
{
    return roots->n;
}

int kelvo_root_is_real(const kelvo_roots* roots, long k)
{
    return qqbar_is_real(roots->v + k);
}

void kelvo_root_part(arb_t out, const kelvo_roots* roots, long k, int imaginary, long prec)
{
    if (imaginary)
        qqbar_get_arb_im(out, roots->v + k, prec);
    else
        qqbar_get_arb_re(out, roots->v + k, prec);
}

int kelvo_root_part_is(const kelvo_roots* roots, long k, int imaginary, const fmpq_t t)
{
    const qqbar_struct* x = roots->v + k;
    int same;
    if (fmpq_is_zero(t))
        return imaginary ? qqbar_is_real(x) : qqbar_sgn_re(x) == 0;
    qqbar_t part;
    qqbar_init(part);
    if (imaginary) {
        // Rare: an imaginary part exactly halfway between two doubles.
        qqbar_im(part, x);
        same = 0;
        if (qqbar_is_rational(part)) {
            fmpq_t q;
            fmpq_init(q);
            qqbar_get_fmpq(q, part);
            same = fmpq_equal(q, t);
            fmpq_clear(q);
        }
    } else {
        // re x = t exactly when 2t - x is the conjugate of x: no resultant,
        // which the real part itself would need.
        qqbar_t twice, conj;
        fmpq_t t2;
        qqbar_init(twice);
        qqbar_init(conj);
        fmpq_init(t2);
        fmpq_mul_2exp(t2, t, 1);
        qqbar_set_fmpq(twice, t2);
        qqbar_sub(part, twice, x);
        qqbar_conj(conj, x);
        same = qqbar_equal(part, conj);
        fmpq_clear(t2);
        qqbar_clear(conj);
        qqbar_clear(twice);
    }
    qqbar_clear(part);
    return same;
}
