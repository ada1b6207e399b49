#include "algebraic.h"

#include <acb_poly.h>
#include <fexpr.h>
#include <flint/fmpq_poly.h>
#include <math.h>
#include <qqbar.h>

struct kelvo_roots
{
    qqbar_ptr v;
    slong n;
};

// Newton's method on q from z, until its step is below 2^-prec of z.
static void newton(acb_t z, const acb_poly_t q, const acb_poly_t dq, slong prec)
{
    acb_t v, d, step;
    mag_t ms, mz;
    int i;
    acb_init(v);
    acb_init(d);
    acb_init(step);
    mag_init(ms);
    mag_init(mz);
    for (i = 0; i < 200; ++i) {
        acb_poly_evaluate(v, q, z, prec);
        acb_poly_evaluate(d, dq, z, prec);
        acb_div(step, v, d, prec);
        acb_get_mid(step, step);
        acb_sub(z, z, step, prec);
        acb_get_mid(z, z);
        acb_get_mag(ms, step);
        acb_get_mag(mz, z);
        mag_mul_2exp_si(mz, mz, 4 - prec);
        if (acb_is_zero(step) || !acb_is_finite(step) || mag_cmp(ms, mz) <= 0)
            break;
    }
    acb_clear(v);
    acb_clear(d);
    acb_clear(step);
    mag_clear(ms);
    mag_clear(mz);
}

// About log2 of |x|'s midpoint: what an approximation's size is.
static double log2_of(const acb_t x)
{
    acb_t mid;
    mag_t m;
    double l;
    acb_init(mid);
    mag_init(m);
    acb_get_mid(mid, x);
    acb_get_mag(m, mid);
    l = mag_is_zero(m) ? -1e300 : mag_get_d_log2_approx(m);
    mag_clear(m);
    acb_clear(mid);
    return l;
}

// Starting points for Durand-Kerner on the polynomial with coefficients
// c[0..n]: for each edge of the upper convex hull of (j, log2 |c[j]|), as
// many points as the edge is long on a circle of the radius it gives (the
// roots' sizes). Roots of very different sizes, or two about 0 among roots
// about 1, then converge at once instead of from the unit circle.
static void start_points(acb_ptr z, acb_srcptr c, slong n)
{
    double* l = flint_malloc(sizeof(double) * (size_t)(n + 1));
    slong* hull = flint_malloc(sizeof(slong) * (size_t)(n + 1));
    slong h = 0, j, first = 0, edge = 0;
    for (j = 0; j <= n; ++j)
        l[j] = log2_of(c + j);
    while (first < n && l[first] < -1e299)
        ++first; // roots at 0: placed about the smallest circle below
    for (j = first; j <= n; ++j) {
        if (l[j] < -1e299)
            continue;
        // Pop while the last point lies on or below the new chord.
        while (h >= 2 && (l[hull[h - 1]] - l[hull[h - 2]]) * (double)(j - hull[h - 2]) <=
                             (l[j] - l[hull[h - 2]]) * (double)(hull[h - 1] - hull[h - 2]))
            --h;
        hull[h++] = j;
    }
    for (j = 0; j + 1 < h; ++j) {
        const slong a = hull[j], b = hull[j + 1], m = b - a;
        const double radius = (l[a] - l[b]) / (double)m;
        const slong whole = (slong)floor(radius);
        slong k;
        for (k = 0; k < m; ++k) {
            const double angle =
                2 * 3.14159265358979323846 * ((double)k / (double)m + (double)edge / (double)n) +
                0.4;
            const double size = exp2(radius - (double)whole);
            acb_set_d_d(z + a + k, size * cos(angle), size * sin(angle));
            acb_mul_2exp_si(z + a + k, z + a + k, whole);
        }
        ++edge;
    }
    for (j = 0; j < first; ++j) { // well inside the smallest circle
        const double angle = 2 * 3.14159265358979323846 * (double)j / (double)first + 1.1;
        const slong smallest =
            h >= 2 ? (slong)floor((l[hull[0]] - l[hull[1]]) / (double)(hull[1] - hull[0])) : 0;
        acb_set_d_d(z + j, cos(angle), sin(angle));
        acb_mul_2exp_si(z + j, z + j, smallest - 64);
    }
    flint_free(l);
    flint_free(hull);
}

// A cluster of k roots of p whose approximations are z[idx[...]], while it
// is taken apart: derivative is p^(k-1), whose root there is the centre c;
// q and dq are it and its derivative at a round's precision, r p's Taylor
// polynomial at c, and mu the roots about c.
typedef struct
{
    acb_ptr z;
    const slong* idx;
    slong k;
    const fmpz_poly_struct* p;
    fmpz_poly_t derivative;
    acb_poly_t q, dq, r;
    acb_ptr mu;
    acb_t c;
} root_cluster;

static void cluster_init(root_cluster* cl, acb_ptr z, const slong* idx, slong k,
                         const fmpz_poly_t p)
{
    slong i;
    cl->z = z;
    cl->idx = idx;
    cl->k = k;
    cl->p = p;
    cl->mu = _acb_vec_init(k);
    fmpz_poly_init(cl->derivative);
    fmpz_poly_set(cl->derivative, p);
    for (i = 0; i < k - 1; ++i)
        fmpz_poly_derivative(cl->derivative, cl->derivative);
    acb_poly_init(cl->q);
    acb_poly_init(cl->dq);
    acb_poly_init(cl->r);
    acb_init(cl->c);
}

static void cluster_clear(root_cluster* cl)
{
    _acb_vec_clear(cl->mu, cl->k);
    acb_clear(cl->c);
    acb_poly_clear(cl->q);
    acb_poly_clear(cl->dq);
    acb_poly_clear(cl->r);
    fmpz_poly_clear(cl->derivative);
}

// The centre at precision hp: from the cluster's mean, within the square of
// its width of the root of p^(k-1), by Newton's method.
static void cluster_centre(root_cluster* cl, slong hp)
{
    slong i;
    acb_poly_set_fmpz_poly(cl->q, cl->derivative, hp);
    acb_poly_derivative(cl->dq, cl->q, hp);
    acb_zero(cl->c);
    for (i = 0; i < cl->k; ++i)
        acb_add(cl->c, cl->c, cl->z + cl->idx[i], hp);
    acb_div_si(cl->c, cl->c, cl->k, hp);
    acb_get_mid(cl->c, cl->c);
    newton(cl->c, cl->q, cl->dq, hp);
}

// mu: the roots of p's Taylor polynomial of degree k at the centre, found
// scaled to about 1 and scaled back.
static void cluster_roots(root_cluster* cl, slong hp)
{
    const slong k = cl->k;
    acb_poly_struct* r = cl->r;
    slong e = 0, i;
    acb_poly_set_fmpz_poly(r, cl->p, hp);
    acb_poly_taylor_shift(r, r, cl->c, hp);
    acb_poly_truncate(r, k + 1);
    // y = 2^e t: the cluster's roots about 1 in t.
    if (log2_of(r->coeffs) > -1e299 && log2_of(r->coeffs + k) > -1e299)
        e = (slong)((log2_of(r->coeffs) - log2_of(r->coeffs + k)) / k);
    for (i = 0; i <= k; ++i)
        acb_mul_2exp_si(r->coeffs + i, r->coeffs + i, e * i);
    // Roots m-fold close together come out about 2^(-prec/m) apart:
    // 64 bits for each root keeps a cluster inside this one apparent.
    start_points(cl->mu, r->coeffs, k);
    _acb_poly_find_roots(cl->mu, r->coeffs, cl->mu, k + 1, 50 * k + 50,
                         FLINT_MIN(hp, FLINT_MAX(128, 64 * k)));
    for (i = 0; i < k; ++i)
        acb_mul_2exp_si(cl->mu + i, cl->mu + i, e);
}

// How the roots about the centre lie, as log2: the largest of them, and
// the least and greatest distance between two.
typedef struct
{
    double largest, closest, farthest;
} root_sizes;

static root_sizes cluster_sizes(const root_cluster* cl, slong hp)
{
    root_sizes s = {-1e300, 1e300, -1e300};
    acb_t d;
    slong i, j;
    acb_init(d);
    for (i = 0; i < cl->k; ++i) {
        if (log2_of(cl->mu + i) > s.largest)
            s.largest = log2_of(cl->mu + i);
        for (j = 0; j < i; ++j) {
            acb_sub(d, cl->mu + i, cl->mu + j, hp);
            if (log2_of(d) < s.closest)
                s.closest = log2_of(d);
            if (log2_of(d) > s.farthest)
                s.farthest = log2_of(d);
        }
    }
    for (i = 0; i < cl->k; ++i)
        if (!acb_is_finite(cl->mu + i))
            s.largest = 1e300; // no roots found: as if not apart
    acb_clear(d);
    return s;
}

// The precision the cluster needs for its roots to be told apart, or 0
// when that passes a bound; rounds from *hp on, the centre taken closer
// each time. *hp and *largest are left as the last round had them.
static slong cluster_precision(root_cluster* cl, slong* hp, double* largest)
{
    slong needed = 0;
    while (*hp < (1L << 17)) {
        root_sizes s;
        double spread;
        cluster_centre(cl, *hp);
        cluster_roots(cl, *hp);
        s = cluster_sizes(cl, *hp);
        *largest = s.largest;
        if (s.largest < -1e299 || s.farthest < s.largest - 20) {
            *hp *= 2; // the centre is not yet close enough to tell them apart
            continue;
        }
        // Roots close together among them (a cluster inside the cluster)
        // are taken apart about their own centre at a later round.
        // (About 0 the cluster's width is the scale: p's terms shrink with it.)
        spread = (log2_of(cl->c) > s.largest ? log2_of(cl->c) : s.largest) - s.closest;
        if (spread < 0)
            spread = 0;
        if (spread > (double)(1L << 22))
            break; // past any precision worth trying
        // p at a root of the cluster cancels to about k times its width.
        needed = (cl->k + 1) * (slong)spread + 128;
        if (*hp >= needed)
            break;
        *hp = needed + 128;
        needed = 0;
    }
    return needed;
}

static slong resolve_cluster(acb_ptr z, const slong* idx, slong k, const fmpz_poly_t p, slong prec);

// The roots placed at the needed precision, and the clusters inside this
// one taken apart. Returns the precision they all need, or 0.
static slong resolve_inner_clusters(root_cluster* cl, slong needed, slong hp, double largest)
{
    const slong k = cl->k;
    slong* sub = flint_malloc(sizeof(slong) * (size_t)k);
    slong* member = flint_malloc(sizeof(slong) * (size_t)k);
    acb_t d;
    slong i, j;
    acb_init(d);
    for (i = 0; i < k; ++i) {
        acb_add(cl->z + cl->idx[i], cl->c, cl->mu + i, needed);
        acb_get_mid(cl->z + cl->idx[i], cl->z + cl->idx[i]);
    }
    // A cluster inside this one (roots 8 bits closer together than the
    // cluster's width: inside a cluster of m roots Durand-Kerner gets
    // slowly to about 2^(-prec/m) of them) is taken apart about its own
    // centre now: the next round would find the whole cluster again.
    for (i = 0; i < k; ++i)
        sub[i] = 0;
    for (i = 0; i < k; ++i) {
        slong m = 0, need;
        if (sub[i])
            continue;
        member[m++] = cl->idx[i];
        for (j = i + 1; j < k; ++j) {
            acb_sub(d, cl->mu + i, cl->mu + j, hp);
            if (!sub[j] && log2_of(d) < largest - 8) {
                member[m++] = cl->idx[j];
                sub[j] = 1;
            }
        }
        if (m < 2)
            continue;
        need = resolve_cluster(cl->z, member, m, cl->p, needed);
        if (!need) {
            needed = 0;
            break;
        }
        if (need > needed)
            needed = need;
    }
    acb_clear(d);
    flint_free(member);
    flint_free(sub);
    return needed;
}

// The k roots of p about a cluster whose approximations are z[idx[...]]:
// its centre c is the root of p^(k-1) there (within the square of the
// cluster's width of the cluster's mean), taken to high precision by
// Newton's method; the roots are those of p's Taylor polynomial of degree
// k at c, scaled to about 1; clusters inside it are taken apart in turn.
// Returns the precision the cluster needs for its roots to be told apart,
// or 0 when that passes a bound.
static slong resolve_cluster(acb_ptr z, const slong* idx, slong k, const fmpz_poly_t p, slong prec)
{
    root_cluster cl;
    slong hp = 4 * prec, needed;
    double largest = -1e300;
    cluster_init(&cl, z, idx, k, p);
    needed = cluster_precision(&cl, &hp, &largest);
    if (needed)
        needed = resolve_inner_clusters(&cl, needed, hp, largest);
    cluster_clear(&cl);
    return needed;
}

// Enclosures of the roots of the squarefree p, each holding one root alone.
// As Arb's own isolation does, approximations are refined and then
// validated at a doubling precision; roots that stay together are taken
// apart about their cluster's centre first, for Durand-Kerner converges
// slowly inside a cluster (three roots 1e-300 apart about 1 took minutes).
// Like Arb's, it goes on until they validate; unlike it, it stops between
// rounds when asked to (returning 0).
static int isolate(acb_ptr z, const fmpz_poly_t p, int (*stopped)(void*), void* context)
{
    const slong n = fmpz_poly_degree(p);
    acb_poly_t a;
    slong prec = 128, i, j;
    slong* cluster = flint_malloc(sizeof(slong) * (size_t)n);
    slong* idx = flint_malloc(sizeof(slong) * (size_t)n);
    int done = 0;
    acb_poly_init(a);
    acb_poly_set_fmpz_poly(a, p, prec);
    start_points(z, a->coeffs, n);
    _acb_poly_find_roots(z, a->coeffs, z, n + 1, 4 * n + 20, prec);
    while (!(stopped && stopped(context))) {
        slong needed = 2 * prec, clusters = 0;
        acb_poly_set_fmpz_poly(a, p, prec);
        _acb_poly_find_roots(z, a->coeffs, z, n + 1, 4 * n + 20, prec);
        if (_acb_poly_validate_roots(z, a->coeffs, n + 1, prec) == n) {
            done = 1;
            break;
        }
        // Approximations agreeing to 20 bits that did not validate: a
        // cluster (inside one they converge slowly, never to the precision).
        for (i = 0; i < n; ++i)
            cluster[i] = 0;
        for (i = 0; i < n; ++i) {
            if (cluster[i])
                continue;
            for (j = i + 1; j < n; ++j) {
                acb_t d;
                acb_init(d);
                acb_sub(d, z + i, z + j, prec);
                if (!cluster[j] && log2_of(d) < log2_of(z + i) - 20) {
                    if (!cluster[i])
                        cluster[i] = ++clusters;
                    cluster[j] = cluster[i];
                }
                acb_clear(d);
            }
        }
        for (i = 1; i <= clusters; ++i) {
            slong k = 0, need;
            for (j = 0; j < n; ++j)
                if (cluster[j] == i)
                    idx[k++] = j;
            need = resolve_cluster(z, idx, k, p, prec);
            if (need > needed)
                needed = need;
        }
        prec = needed;
    }
    acb_poly_clear(a);
    flint_free(cluster);
    flint_free(idx);
    return done;
}

static void refine(kelvo_roots* r, slong k, slong prec);

// A real polynomial's root in a ball that stays alone when widened to be
// symmetric about the real line is its own conjugate: real. Its imaginary
// part is made exactly 0, as Calcium keeps a real number.
static int real_if_alone(kelvo_roots* r, slong i)
{
    acb_ptr z = QQBAR_ENCLOSURE(r->v + i);
    acb_t b;
    mag_t w;
    slong j;
    int alone = 1;
    acb_init(b);
    mag_init(w);
    acb_set(b, z);
    arb_get_mag(w, acb_imagref(z));
    arb_zero(acb_imagref(b));
    arb_add_error_mag(acb_imagref(b), w);
    for (j = 0; j < r->n && alone; ++j)
        if (j != i && acb_overlaps(b, QQBAR_ENCLOSURE(r->v + j)))
            alone = 0;
    if (alone)
        arb_zero(acb_imagref(z));
    acb_clear(b);
    mag_clear(w);
    return alone;
}

// Whether root i is real is decided once, exactly: its ball is refined
// until either it stands alone about the real line (real) or its imaginary
// part leaves 0 (not real). Both come, as the balls shrink onto distinct
// roots; a pair whose imaginary part is far below its real part takes
// more bits, never a guess. 0 when stopped first.
static int settle_realness(kelvo_roots* r, slong i, int (*stopped)(void*), void* context)
{
    slong prec = 128;
    for (;;) {
        const acb_srcptr z = QQBAR_ENCLOSURE(r->v + i);
        if (!arb_contains_zero(acb_imagref(z)) || arb_is_zero(acb_imagref(z)) ||
            real_if_alone(r, i))
            return 1;
        if (stopped && stopped(context))
            return 0;
        refine(r, i, prec);
        prec *= 2;
    }
}

// Each root becomes an algebraic number as Calcium keeps one: its minimal
// polynomial (primitive, positive leading coefficient) and an enclosure that
// holds it alone, a real root's with an imaginary part of exactly 0.
kelvo_roots* kelvo_roots_of(const fmpz_poly_t poly, int (*stopped)(void*), void* context)
{
    kelvo_roots* r;
    fmpz_poly_t minimal;
    acb_ptr z;
    slong k, n = fmpz_poly_degree(poly);
    fmpz_poly_init(minimal);
    fmpz_poly_primitive_part(minimal, poly);
    if (fmpz_sgn(fmpz_poly_lead(minimal)) < 0)
        fmpz_poly_neg(minimal, minimal);
    z = _acb_vec_init(n);
    if (!isolate(z, minimal, stopped, context)) {
        _acb_vec_clear(z, n);
        fmpz_poly_clear(minimal);
        return NULL;
    }
    r = flint_malloc(sizeof(kelvo_roots));
    r->n = n;
    r->v = _qqbar_vec_init(n);
    for (k = 0; k < n; ++k) {
        fmpz_poly_set(QQBAR_POLY(r->v + k), minimal);
        acb_set(QQBAR_ENCLOSURE(r->v + k), z + k);
    }
    _acb_vec_clear(z, n);
    fmpz_poly_clear(minimal);
    for (k = 0; k < n; ++k)
        if (!settle_realness(r, k, stopped, context)) {
            kelvo_roots_free(r);
            return NULL;
        }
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

// The enclosures of all roots refined together (Durand-Kerner from their
// midpoints, then validation) until root k's is accurate to prec bits, at
// most four doublings of precision per call. Calcium's own refinement falls
// back on Arb's isolation of all roots, which cannot be stopped and took
// seconds for a polynomial with coefficients of thousands of digits. A new
// ball replaces an old one only when it is the one new ball to meet it:
// the validated balls hold one root each, so it holds the old one's.
static void refine(kelvo_roots* r, slong k, slong prec)
{
    const slong n = r->n;
    acb_poly_t a;
    acb_ptr t;
    slong wp, i, j, tries;
    if (n == 1 || acb_rel_accuracy_bits(QQBAR_ENCLOSURE(r->v + k)) >= prec)
        return;
    acb_poly_init(a);
    t = _acb_vec_init(n);
    for (wp = 2 * prec + 32, tries = 0; tries < 4; wp *= 2, ++tries) {
        acb_poly_set_fmpz_poly(a, QQBAR_POLY(r->v), wp);
        for (i = 0; i < n; ++i)
            acb_get_mid(t + i, QQBAR_ENCLOSURE(r->v + i));
        _acb_poly_find_roots(t, a->coeffs, t, n + 1, n + 10, wp);
        if (_acb_poly_validate_roots(t, a->coeffs, n + 1, wp) < n)
            continue;
        for (i = 0; i < n; ++i) {
            acb_ptr old = QQBAR_ENCLOSURE(r->v + i);
            slong met = -1;
            for (j = 0; j < n; ++j)
                if (acb_overlaps(old, t + j))
                    met = met == -1 ? j : -2;
            if (met < 0 || acb_rel_accuracy_bits(t + met) <= acb_rel_accuracy_bits(old))
                continue;
            if (qqbar_is_real(r->v + i)) { // the real root lies in its real part
                arb_set(acb_realref(old), acb_realref(t + met));
                arb_zero(acb_imagref(old));
            } else {
                acb_set(old, t + met);
            }
        }
        if (acb_rel_accuracy_bits(QQBAR_ENCLOSURE(r->v + k)) >= prec)
            break;
    }
    _acb_vec_clear(t, n);
    acb_poly_clear(a);
}

void kelvo_root_part(arb_t out, kelvo_roots* roots, long k, int imaginary, long prec)
{
    const qqbar_struct* x = roots->v + k;
    if (qqbar_degree(x) == 1) {
        if (imaginary)
            arb_zero(out);
        else
            qqbar_get_arb_re(out, x, prec);
        return;
    }
    // A part of exactly 0, or one far below the other, never gains relative
    // accuracy: the caller asks again with more bits.
    refine(roots, k, prec + 32);
    arb_set_round(
        out, imaginary ? acb_imagref(QQBAR_ENCLOSURE(x)) : acb_realref(QQBAR_ENCLOSURE(x)), prec);
}

// Whether some root of p may have real part t (imaginary != 0: imaginary
// part t). If one has, x = t + iy (x = y + ti) with y real makes both the
// real and the imaginary part of p(x), polynomials in y, vanish: their gcd
// is not constant. A quick no for the many candidates that are not, before
// Calcium's exact test (which builds the part's own polynomial, seconds for
// coefficients of thousands of digits).
static int some_root_may_have_part(const fmpz_poly_t p, int imaginary, const fmpq_t t)
{
    fmpq_poly_t re, im, a, b;
    fmpq_t c, d;
    slong j;
    int may;
    fmpq_poly_init(re);
    fmpq_poly_init(im);
    fmpq_poly_init(a);
    fmpq_poly_init(b);
    fmpq_init(c);
    fmpq_init(d);
    for (j = fmpz_poly_degree(p); j >= 0; --j) { // Horner: (re + i im) x + p_j
        fmpq_poly_shift_left(a, re, 1);
        fmpq_poly_shift_left(b, im, 1);
        fmpq_poly_scalar_mul_fmpq(re, re, t);
        fmpq_poly_scalar_mul_fmpq(im, im, t);
        if (imaginary) { // x = y + ti: (y re - t im) + i(y im + t re)
            fmpq_poly_sub(a, a, im);
            fmpq_poly_add(b, b, re);
            fmpq_poly_swap(re, a);
            fmpq_poly_swap(im, b);
        } else { // x = t + iy: (t re - y im) + i(t im + y re)
            fmpq_poly_sub(re, re, b);
            fmpq_poly_add(im, im, a);
        }
        fmpz_poly_get_coeff_fmpz(fmpq_numref(c), p, j);
        fmpz_one(fmpq_denref(c));
        fmpq_poly_get_coeff_fmpq(d, re, 0);
        fmpq_add(d, d, c);
        fmpq_poly_set_coeff_fmpq(re, 0, d);
    }
    fmpq_poly_gcd(a, re, im);
    may = fmpq_poly_degree(a) >= 1;
    fmpq_clear(c);
    fmpq_clear(d);
    fmpq_poly_clear(re);
    fmpq_poly_clear(im);
    fmpq_poly_clear(a);
    fmpq_poly_clear(b);
    return may;
}

// Whether the real (imaginary) part of x is exactly t.
static int part_is(const qqbar_struct* x, int imaginary, const fmpq_t t)
{
    int same;
    if (imaginary && fmpq_is_zero(t))
        return qqbar_is_real(x);
    if (qqbar_degree(x) > 1 && !some_root_may_have_part(QQBAR_POLY(x), imaginary, t))
        return 0;
    if (fmpq_is_zero(t))
        return qqbar_sgn_re(x) == 0;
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

int kelvo_root_part_is(const kelvo_roots* roots, long k, int imaginary, const fmpq_t t)
{
    return part_is(roots->v + k, imaginary, t);
}

void kelvo_root_enclosure(acb_t out, kelvo_roots* roots, long k, long prec)
{
    const qqbar_struct* x = roots->v + k;
    if (qqbar_degree(x) == 1) {
        qqbar_get_acb(out, x, prec);
        return;
    }
    refine(roots, k, prec + 32);
    acb_set(out, QQBAR_ENCLOSURE(x));
}

int kelvo_value_part_is(const kelvo_roots* roots, long k, const fmpq_poly_t g, int imaginary,
                        const fmpq_t t)
{
    qqbar_t y;
    int same;
    qqbar_init(y);
    qqbar_evaluate_fmpq_poly(y, g, roots->v + k);
    same = part_is(y, imaginary, t);
    qqbar_clear(y);
    return same;
}

char* kelvo_value_latex(const kelvo_roots* roots, long k, const fmpq_poly_t g, fmpz_poly_t minimal)
{
    qqbar_t y;
    fexpr_t e;
    char* latex = NULL;
    qqbar_init(y);
    fexpr_init(e);
    qqbar_evaluate_fmpq_poly(y, g, roots->v + k);
    if (qqbar_degree(y) <= 4 &&
        qqbar_get_fexpr_formula(e, y,
                                QQBAR_FORMULA_GAUSSIANS | QQBAR_FORMULA_QUADRATICS |
                                    QQBAR_FORMULA_CUBICS | QQBAR_FORMULA_QUARTICS |
                                    QQBAR_FORMULA_DEPRESSION | QQBAR_FORMULA_DEFLATION))
        latex = fexpr_get_str_latex(e, 0);
    else if (minimal)
        fmpz_poly_set(minimal, QQBAR_POLY(y));
    fexpr_clear(e);
    qqbar_clear(y);
    return latex;
}

int kelvo_root_sgn_im(kelvo_roots* roots, long k)
{
    arb_t part;
    slong prec;
    int sign = 0;
    if (qqbar_is_real(roots->v + k))
        return 0;
    // Not real (decided when the roots were made): some precision shows
    // the imaginary part apart from 0.
    arb_init(part);
    for (prec = 64; sign == 0; prec *= 2) {
        kelvo_root_part(part, roots, k, 1, prec);
        if (!arb_contains_zero(part))
            sign = arf_sgn(arb_midref(part));
    }
    arb_clear(part);
    return sign;
}

// Enclosures settle an order only where two parts differ; an equality is
// decided exactly, once enclosures of this many bits still meet.
#define KELVO_EXACT_AFTER 256

int kelvo_root_cmp_part(kelvo_roots* roots, long k, int imaginary, const fmpq_t t,
                        int (*stopped)(void*), void* context)
{
    arb_t part, q;
    slong prec;
    int order = 2, tested = 0;
    if (imaginary && qqbar_is_real(roots->v + k))
        return -fmpq_sgn(t);
    arb_init(part);
    arb_init(q);
    for (prec = 64; order == 2; prec *= 2) {
        if (stopped && stopped(context))
            break;
        kelvo_root_part(part, roots, k, imaginary, prec);
        arb_set_fmpq(q, t, prec + 64);
        if (!arb_overlaps(part, q)) {
            order = arb_lt(part, q) ? -1 : 1;
        } else if (!tested && prec >= KELVO_EXACT_AFTER) {
            tested = 1;
            if (part_is(roots->v + k, imaginary, t))
                order = 0;
        }
    }
    arb_clear(part);
    arb_clear(q);
    return order == 2 ? KELVO_STOPPED : order;
}

// Whether root l of the same roots is the conjugate of the non-real root k:
// the conjugate of k's ball meets exactly one ball (refined until it does),
// and the conjugate, a root of the same real polynomial, lies in that one.
static int conjugates(kelvo_roots* r, slong k, slong l)
{
    acb_t c;
    slong prec = 128, met, j;
    acb_init(c);
    for (;; prec *= 2) {
        acb_conj(c, QQBAR_ENCLOSURE(r->v + k));
        met = -1;
        for (j = 0; j < r->n; ++j)
            if (acb_overlaps(c, QQBAR_ENCLOSURE(r->v + j)))
                met = met == -1 ? j : -2;
        if (met >= 0)
            break;
        refine(r, k, prec);
    }
    acb_clear(c);
    return met == l;
}

int kelvo_roots_cmp_part(kelvo_roots* a, long k, kelvo_roots* b, long l, int imaginary,
                         int (*stopped)(void*), void* context)
{
    arb_t x, y;
    slong prec;
    int order = 2;
    if (a == b && k == l)
        return 0;
    if (imaginary) {
        const int sx = kelvo_root_sgn_im(a, k), sy = kelvo_root_sgn_im(b, l);
        if (sx != sy)
            return sx < sy ? -1 : 1;
        if (sx == 0)
            return 0;
    } else if (a == b && !qqbar_is_real(a->v + k) && !qqbar_is_real(a->v + l) &&
               kelvo_root_sgn_im(a, k) != kelvo_root_sgn_im(a, l) && conjugates(a, k, l)) {
        return 0; // a pair's real parts
    }
    arb_init(x);
    arb_init(y);
    for (prec = 64; order == 2; prec *= 2) {
        if (stopped && stopped(context))
            break;
        kelvo_root_part(x, a, k, imaginary, prec);
        kelvo_root_part(y, b, l, imaginary, prec);
        if (!arb_overlaps(x, y))
            order = arb_lt(x, y) ? -1 : 1;
        else if (prec >= 16 * KELVO_EXACT_AFTER) // equal, or nearly: Calcium decides
            order = imaginary ? qqbar_cmp_im(a->v + k, b->v + l) : qqbar_cmp_re(a->v + k, b->v + l);
    }
    arb_clear(x);
    arb_clear(y);
    return order == 2 ? KELVO_STOPPED : order;
}
