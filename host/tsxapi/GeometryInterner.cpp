/*
 * Gives meshes with equal content the same number, so that a shape seen before can be recognised.
 * A hash of positions, faces and face materials picks a bucket, and a full comparison inside it
 * decides. An unknown mesh is copied into the bucket and gets the next number.
 */
#include "GeometryInterner.h"

#include <cstring>

namespace tsxhost::internal {
namespace {

class Fnv1a {
public:
    void Add(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

std::uint64_t HashOf(const WorldMesh& mesh)
{
    Fnv1a h;
    h.Add(mesh.positions.data(), mesh.positions.size() * sizeof(TVec3f));
    for (const auto& face : mesh.faces) {
        const std::size_t n = face.size();
        // The length goes in ahead of the indices so that face borders count: (0 1 2)(3 4 5) and
        // (0 1 2 3)(4 5) would otherwise feed the same index bytes.
        h.Add(&n, sizeof n);
        h.Add(face.data(), n * sizeof(int));
    }
    h.Add(mesh.faceMaterials.data(), mesh.faceMaterials.size() * sizeof(int));
    return h.Value();
}

bool SamePositions(const std::vector<TVec3f>& a, const std::vector<TVec3f>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

bool SameMesh(const WorldMesh& a, const WorldMesh& b)
{
    return SamePositions(a.positions, b.positions) && a.faces == b.faces && a.faceMaterials == b.faceMaterials;
}

} // namespace

std::uint64_t GeometryInterner::Intern(const WorldMesh& mesh)
{
    auto& bucket = buckets_[HashOf(mesh)];
    // Different meshes can share a hash, so a match there only narrows the search.
    for (const auto& [known, key] : bucket)
        if (SameMesh(known, mesh))
            return key;
    bucket.emplace_back(mesh, next_);
    return next_++;
}

void GeometryInterner::Clear()
{
    // The counter next_ is left running, so numbers given out before are not reused for other
    // meshes afterwards.
    buckets_.clear();
}

} // namespace tsxhost::internal
