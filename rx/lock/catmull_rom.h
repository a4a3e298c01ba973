// SPDX-License-Identifier: GPL-3.0-or-later
// Cubic (Catmull-Rom) interpolation at t (0..1) between here and next, from the samples either
// side: the frequencies are band-limited well below the sample rate, and a straight line
// between samples would flatten the narrow sync dip. In the precision of its arguments, one
// value or a vector of them (by reference: a vector wider than the caller's registers cannot
// be passed by value), with the same operations in the same order.
#pragma once

template <typename Real>
[[gnu::always_inline]] inline Real catmullRom(const Real& before, const Real& here,
                                              const Real& next, const Real& after, const Real& t) {
    return here + 0.5f * t *
                      (next - before +
                       t * (2 * before - 5 * here + 4 * next - after +
                            t * (3 * (here - next) + after - before)));
}
