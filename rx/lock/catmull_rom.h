// SPDX-License-Identifier: GPL-3.0-or-later
// Cubic (Catmull-Rom) interpolation at t (0..1) between here and next, from the samples either
// side: the frequencies are band-limited well below the sample rate, and a straight line
// between samples would flatten the narrow sync dip. In the precision of its arguments.
#pragma once

template <typename Real>
Real catmullRom(Real before, Real here, Real next, Real after, Real t) {
    return here + Real(0.5) * t *
                      (next - before +
                       t * (2 * before - 5 * here + 4 * next - after +
                            t * (3 * (here - next) + after - before)));
}
