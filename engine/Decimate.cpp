// Decimate — one face of a polyhedron becomes a slab: the face itself in
// front, a copy shrunk towards the centroid 0.2 units behind it, and one
// four-cornered side per edge between them.
//
// Host memory: the interface has no call that releases a block, so a face
// copy or an array obtained before the slab is given up stays with the host,
// which releases unowned blocks when its scene is reset. The polyhedron made
// for the slab, however, is a live object: when the slab is given up after it
// was created (an early return or a failure), it is deleted with
// tsxSobjDelete, so no empty or half-built object is left behind.
#include "Decimate.h"

#include <cstddef>

namespace {

const char* const BadParametersMessage = "FaceToSolid: Bad paramters";
const char* const FailedMessage = "FaceToSolid failed.";

constexpr float Third = 0.33333334f;
constexpr float SlabDepth = 0.2f;

// Thrown inside the build when the host gives no face or no corner array;
// FaceToSolid replaces it, like any other failure, by its own message.
struct EHostAllocation {};

template <typename T>
T* HostArray(int count)
{
    return static_cast<T*>(tsxCalloc(count, static_cast<int>(sizeof(T))));
}

tsxFACE* NewFace(int corners, uint8_t b0, uint8_t b1, uint8_t b2)
{
    tsxFACE* face = tsxFaceAlloc();
    if (face == nullptr)
        throw EHostAllocation{};
    face->vxs = HostArray<tsxFACEVX>(corners);
    if (face->vxs == nullptr)
        throw EHostAllocation{};
    face->nbrVxs = static_cast<int16_t>(corners);
    face->flags[0] = b0;
    face->flags[1] = b1;
    face->flags[2] = b2;
    return face;
}

void SetCorner(tsxFACEVX& corner, int vertex, int uv)
{
    corner.vertexIndex = vertex;
    corner.uvIndex = uv;
}

class SlabBuilder {
public:
    SlabBuilder(tsxPOLYHEDRON poly, int32_t faceIndex) : poly_(poly), faceIndex_(faceIndex) {}

    tsxPOLYHEDRON Solid() const { return solid_; }

    // Gives 0 where the host has nothing to build from or with.
    tsxPOLYHEDRON Build(TVec3f& normal, TVec3f& center)
    {
        if (!FetchSource() || !CopyFront())
            return 0;
        solid_ = tsxPolyhCreate();
        if (solid_ == 0 || !AllocateArrays())
            return 0;
        CopyFrontCorners(center);
        ComputeBack(normal);
        faces_[1] = BackFace();
        for (int j = 0; j < n_; ++j)
            faces_[2 + j] = SideFace(j);
        tsxPolyhSetFaces(solid_, n_ + 2, faces_);
        PlaceInSourceSpace();
        PaintLikeSource();
        return solid_;
    }

private:
    bool FetchSource()
    {
        sourceFaces_ = tsxPolyhGetFaceptrArray(poly_);
        sourceVertices_ = tsxPolyhGetVxArray(poly_);
        sourceUVs_ = tsxPolyhGetUVArray(poly_);
        return sourceFaces_ != nullptr && sourceVertices_ != nullptr && sourceUVs_ != nullptr;
    }

    bool CopyFront()
    {
        face_ = sourceFaces_[faceIndex_];
        tsxFaceCopy(&front_, face_);
        if (front_ == nullptr || front_->nbrVxs < 0)
            return false;
        n_ = front_->nbrVxs;
        return true;
    }

    // Checked one by one, so no array that did not come is handed over.
    bool AllocateArrays()
    {
        faces_ = HostArray<tsxFACE*>(n_ + 2);
        if (faces_ == nullptr)
            return false;
        vertices_ = HostArray<TVec3f>(2 * n_);
        if (vertices_ == nullptr)
            return false;
        tsxPolyhSetVxs(solid_, 2 * n_, vertices_);
        uvs_ = HostArray<tsxUV>(2 * n_);
        if (uvs_ == nullptr)
            return false;
        tsxPolyhSetUVArray(solid_, 2 * n_, uvs_);
        return true;
    }

    // The front keeps every field of the face; only its indices are renumbered
    // into the slab's own arrays. The back UVs stay zero.
    void CopyFrontCorners(TVec3f& center)
    {
        TVec3f sum{0.0f, 0.0f, 0.0f};
        for (int k = 0; k < n_; ++k) {
            tsxFACEVX& corner = front_->vxs[k];
            vertices_[k] = sourceVertices_[corner.vertexIndex];
            corner.vertexIndex = k;
            uvs_[k] = sourceUVs_[corner.uvIndex];
            corner.uvIndex = k;
            sum.x += vertices_[k].x;
            sum.y += vertices_[k].y;
            sum.z += vertices_[k].z;
        }
        if (n_ > 0) {
            const float count = static_cast<float>(n_);
            centroid_ = TVec3f{sum.x / count, sum.y / count, sum.z / count};
        }
        center = centroid_;
        faces_[0] = front_;
    }

    // Each back vertex lies a third of the way from its front vertex to the
    // centroid, SlabDepth behind the face along its normal.
    void ComputeBack(TVec3f& normal)
    {
        normal = TVec3f{0.0f, 0.0f, 0.0f};
        tsxPolyhGetFaceNormal(poly_, face_, &normal);
        TVec3f depth = normal;
        tsxNormalize3f(&depth);
        tsxMulScalar3f(&depth, SlabDepth);
        for (int k = 0; k < n_; ++k) {
            const TVec3f& v = vertices_[k];
            vertices_[n_ + k] =
                TVec3f{(v.x + v.x + centroid_.x) * Third - depth.x, (v.y + v.y + centroid_.y) * Third - depth.y,
                       (v.z + v.z + centroid_.z) * Third - depth.z};
        }
    }

    tsxFACE* BackFace()
    {
        tsxFACE* back = NewFace(n_, 2, 1, 0);
        for (int k = 0; k < n_; ++k)
            SetCorner(back->vxs[k], n_ + k, k);
        return back;
    }

    // The sides take UV entries 0 to 3 whatever the face's size; past the
    // front's corners those are zero entries.
    tsxFACE* SideFace(int j)
    {
        const int j1 = (j + 1 == n_) ? 0 : j + 1;
        tsxFACE* side = NewFace(4, 0, 1, 2);
        SetCorner(side->vxs[0], j, 0);
        SetCorner(side->vxs[1], n_ + j, 1);
        SetCorner(side->vxs[2], n_ + j1, 2);
        SetCorner(side->vxs[3], j1, 3);
        return side;
    }

    // The vertices were copied in the source's vertex space: with its vertex
    // transform the slab sits where the face was, its axes at the centroid.
    void PlaceInSourceSpace()
    {
        tsxTXMX3f transform{};
        transform.m[0][0] = transform.m[1][1] = transform.m[2][2] = 1.0f;
        tsxPolyhGetVxTxmx(poly_, &transform);
        tsxPolyhSetVxTxmx(solid_, &transform);
        tsxPolyhComputeFaceAdjacency(solid_);
        tsxPolyhMarkTopologyChange(solid_);
        tsxPolyhMarkGeomChange(solid_);
        TVec3f axes{0.0f, 0.0f, 0.0f};
        tsxTransformVect3f(&axes, &centroid_, &transform);
        tsxMNodeSetAxesPosition(solid_, &axes);
        tsxSceneAddObject(solid_, 1);
    }

    void PaintLikeSource()
    {
        const tsxMATERIAL material = tsxMaterialCreate();
        bool painted = false;
        if (material != 0) {
            if (tsxPolyhGetMaterial(poly_, material, face_->materialIndex) == 1) {
                tsxPolyhPaint(solid_, material);
                painted = true;
            }
            tsxSobjDelete(material);
        }
        if (!painted)
            tsxPolyhInitializeMaterials(solid_);
    }

    tsxPOLYHEDRON poly_;
    int32_t faceIndex_;
    tsxFACE** sourceFaces_ = nullptr;
    TVec3f* sourceVertices_ = nullptr;
    tsxUV* sourceUVs_ = nullptr;
    tsxFACE* face_ = nullptr;
    tsxFACE* front_ = nullptr;
    int n_ = 0;
    tsxPOLYHEDRON solid_ = 0;
    tsxFACE** faces_ = nullptr;
    TVec3f* vertices_ = nullptr;
    tsxUV* uvs_ = nullptr;
    TVec3f centroid_{0.0f, 0.0f, 0.0f};
};

void Discard(tsxPOLYHEDRON solid)
{
    if (solid != 0)
        tsxSobjDelete(solid);
}

} // namespace

tsxPOLYHEDRON FaceToSolid(tsxPOLYHEDRON Poly, int32_t FaceIndex, TVec3f& Normal, TVec3f& Center)
{
    if (FaceIndex < 0 || FaceIndex >= tsxPolyhGetNbrFaces(Poly))
        throw EFaceToSolid(BadParametersMessage);
    SlabBuilder builder(Poly, FaceIndex);
    try {
        const tsxPOLYHEDRON solid = builder.Build(Normal, Center);
        if (solid == 0)
            Discard(builder.Solid());
        return solid;
    } catch (...) {
        Discard(builder.Solid());
        throw EFaceToSolid(FailedMessage);
    }
}
