// KeyRecords.h — a placement key as the key store holds it. It keeps a
// turned node's orientation as the matrix the turn made, so that recording a
// turned particle converts nothing; its Euler angles are worked out when the
// key is read as such, and are then the ones a conversion at once would give.
#pragma once

#include "Affine.h"
#include "TsxApi43.h"

#include <cstdint>
#include <limits>

namespace tsxhost::internal {

struct PlacementRecord {
    int frame = 0;
    TVec3f location;
    TVec3f size;
    // A turned orientation's matrix, row by row; or the Euler angles in the
    // first three entries, marked by a NaN in the last. A turn's matrix is
    // made from finite angles and axes and has no NaN.
    float rotation[9];

    bool HasEuler() const { return rotation[8] != rotation[8]; }
    void SetEuler(TVec3f r)
    {
        rotation[0] = r.x;
        rotation[1] = r.y;
        rotation[2] = r.z;
        rotation[8] = std::numeric_limits<float>::quiet_NaN();
    }
    void SetMatrix(const Affine& a)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                rotation[3 * i + j] = a.m[i][j];
    }
    TVec3f Euler() const { return {rotation[0], rotation[1], rotation[2]}; }
    Affine Matrix() const
    {
        Affine a{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a.m[i][j] = rotation[3 * i + j];
        return a;
    }
};

} // namespace tsxhost::internal
