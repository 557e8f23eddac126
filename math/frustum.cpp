// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/frustum.h"

namespace {

// Column j of the matrix: what a row vector's j-th clip coordinate is made of.
void Column(const MATRIX& m, int j, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = m.m[i][j];
}

}  // namespace

FRUSTUM FrustumFromMatrix(const MATRIX& toClip)
{
    float x[4], y[4], z[4], w[4];
    Column(toClip, 0, x);
    Column(toClip, 1, y);
    Column(toClip, 2, z);
    Column(toClip, 3, w);
    FRUSTUM frustum;
    for (int i = 0; i < 4; ++i) {
        // -w <= x <= w, -w <= y <= w, 0 <= z <= w.
        frustum.planes[0][i] = w[i] + x[i];
        frustum.planes[1][i] = w[i] - x[i];
        frustum.planes[2][i] = w[i] + y[i];
        frustum.planes[3][i] = w[i] - y[i];
        frustum.planes[4][i] = z[i];
        frustum.planes[5][i] = w[i] - z[i];
    }
    return frustum;
}

bool FrustumTouchesBox(const FRUSTUM& frustum, VECTOR low, VECTOR high)
{
    for (const float* p : frustum.planes) {
        // The box's corner furthest along the plane's normal.
        float x = p[0] >= 0 ? high.x : low.x;
        float y = p[1] >= 0 ? high.y : low.y;
        float z = p[2] >= 0 ? high.z : low.z;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0)
            return false;
    }
    return true;
}
