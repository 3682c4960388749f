/*
 * Manages the vertex, UV and face storage of polyhedra and derives normals, adjacency and meshes
 * from it. A polyhedron either owns host blocks, recorded under its handle, or points into a
 * SharedMesh that counts its users. The Adopt functions first make shared geometry the
 * polyhedron's own, then check the blocks offered, free what is replaced and record the new owner.
 * Changes to the geometry end in MarkGeometryChanged, so that extents and mesh identity are worked
 * out again.
 */
#include "PolyGeometry.h"

#include "NodeTransform.h"
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

namespace tsxhost::internal {
namespace {

HostBlocks& Blocks()
{
    return TheScene().blocks;
}

// A block `p` of at least `bytes` that nobody owns, or that `poly` owns
// already (a caller handing back what it was given).
bool Adoptable(const void* p, std::size_t bytes, tsxHANDLE poly)
{
    const std::size_t size = Blocks().SizeOf(p);
    if (size == 0 || size < bytes)
        return false;
    const tsxHANDLE owner = Blocks().OwnerOf(p);
    return owner == 0 || owner == poly;
}

// A new vertex or UV array must not be one of the polyhedron's other blocks,
// which would then be freed twice or read after freeing.
bool AdoptableArray(const Polyhedron& p, const void* block, std::size_t bytes, const void* current)
{
    if (!Adoptable(block, bytes, p.handle))
        return false;
    return Blocks().OwnerOf(block) == 0 || block == current;
}

void Own(const void* p, tsxHANDLE poly)
{
    Blocks().SetOwner(p, poly);
}

// Null and blocks recorded under another owner are left alone, so callers need not check first.
void FreeIfOwned(void* p, tsxHANDLE poly)
{
    if (p && Blocks().OwnerOf(p) == poly)
        Blocks().Free(p);
}

int CornerCount(const FaceSlot& f)
{
    // The face's count is read afresh each time and may have changed since the slot was made, so
    // it is held to the corners the slot has room for: with a capacity of 4, a count of 6 gives 4
    // and -1 gives 0.
    return std::clamp<int>(f.face->nbrVxs, 0, f.capacity);
}

bool CornersValid(const Polyhedron& p, const tsxFACEVX* corners, int n)
{
    for (int k = 0; k < n; ++k) {
        if (corners[k].vertexIndex < 0 || corners[k].vertexIndex >= p.vertexCount)
            return false;
        // With UVs the index must lie in their range; without them only 0 is accepted.
        const bool uvOk =
            p.uvCount > 0 ? corners[k].uvIndex >= 0 && corners[k].uvIndex < p.uvCount : corners[k].uvIndex == 0;
        if (!uvOk)
            return false;
    }
    return true;
}

bool FaceAdoptable(const Polyhedron& p, const tsxFACE* f, std::unordered_set<const void*>& seen)
{
    // `seen` collects each accepted block, so a face listed twice, or a corner array used by two
    // faces, fails at the second insert.
    if (!f || !Adoptable(f, sizeof(tsxFACE), p.handle) || !seen.insert(f).second)
        return false;
    if (f->nbrVxs < 1)
        return false;
    // The count is known to be at least 1 here; a negative one would turn into a huge unsigned
    // size.
    const std::size_t cornerBytes = std::size_t(f->nbrVxs) * sizeof(tsxFACEVX);
    if (!f->vxs || !Adoptable(f->vxs, cornerBytes, p.handle) || !seen.insert(f->vxs).second)
        return false;
    // A polyhedron without materials still accepts index 0, hence the lower bound of 1.
    if (f->materialIndex < 0 || std::size_t(f->materialIndex) >= std::max<std::size_t>(p.materials.size(), 1))
        return false;
    return CornersValid(p, f->vxs, f->nbrVxs);
}

// Frees the face blocks except those in `keep`, which the caller is about to use again; an empty
// set frees all that p owns. The face index and adjacency describe the old list, so they are
// emptied too.
void FreeFaces(Polyhedron& p, const std::unordered_set<const void*>& keep)
{
    for (const FaceSlot& f : p.faces) {
        if (!keep.count(f.corners))
            FreeIfOwned(f.corners, p.handle);
        if (!keep.count(f.face))
            FreeIfOwned(f.face, p.handle);
    }
    if (!keep.count(p.faceArray))
        FreeIfOwned(p.faceArray, p.handle);
    p.faces.clear();
    p.faceArray = nullptr;
    p.faceIndex.clear();
    p.faceIndexBuilt = false;
    p.adjacency.clear();
    p.adjacencyStart.clear();
}

template <class T>
T* CopyBlock(const T* source, int count, tsxHANDLE owner)
{
    // Null can mean an empty source or a failed allocation; MakeGeometryOwn tells them apart by
    // the source's count.
    if (!source || count <= 0)
        return nullptr;
    auto* copy = static_cast<T*>(Blocks().Allocate(count, sizeof(T)));
    if (copy) {
        std::memcpy(copy, source, std::size_t(count) * sizeof(T));
        Own(copy, owner);
    }
    return copy;
}

} // namespace

// Null means out of host memory. With no corners asked for, the face comes back without a corner
// array being allocated. The count is stored in 16 bits, so `corners` may be at most 32767.
tsxFACE* NewFace(int corners)
{
    auto* face = static_cast<tsxFACE*>(Blocks().Allocate(1, sizeof(tsxFACE)));
    if (!face || corners <= 0)
        return face;
    face->vxs = static_cast<tsxFACEVX*>(Blocks().Allocate(corners, sizeof(tsxFACEVX)));
    if (!face->vxs) {
        Blocks().Free(face);
        return nullptr;
    }
    face->nbrVxs = static_cast<int16_t>(corners);
    return face;
}

tsxFACE* CopyFace(const tsxFACE* face)
{
    // The block size is checked before the face is read, so a pointer without a large enough host
    // block behind it is refused first.
    if (!face || Blocks().SizeOf(face) < sizeof(tsxFACE) || face->nbrVxs < 0)
        return nullptr;
    const int n = face->nbrVxs;
    if (n > 0 && Blocks().SizeOf(face->vxs) < std::size_t(n) * sizeof(tsxFACEVX))
        return nullptr;
    auto* copy = static_cast<tsxFACE*>(Blocks().Allocate(1, sizeof(tsxFACE)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, face, sizeof(tsxFACE));
    // The memcpy brought along the source's corner pointer; without this a face with no corners
    // would share it.
    copy->vxs = nullptr;
    if (n > 0) {
        copy->vxs = static_cast<tsxFACEVX*>(Blocks().Allocate(n, sizeof(tsxFACEVX)));
        if (!copy->vxs) {
            Blocks().Free(copy);
            return nullptr;
        }
        std::memcpy(copy->vxs, face->vxs, std::size_t(n) * sizeof(tsxFACEVX));
    }
    return copy;
}

namespace {

// The polyhedron takes over a host block as one of its arrays, freeing the
// array it held unless it is handed the same block again.
template <typename T>
bool AdoptArray(Polyhedron& p, int count, T* block, T*& array, int& arrayCount)
{
    if (count < 0 || (count > 0 && !AdoptableArray(p, block, std::size_t(count) * sizeof(T), array)))
        return false;
    if (array != block)
        FreeIfOwned(array, p.handle);
    array = count > 0 ? block : nullptr;
    // Existing faces are not checked against the new count. FaceNormal and BuildMesh test vertex
    // indices themselves when they read them.
    arrayCount = count;
    if (array)
        Own(array, p.handle);
    MarkGeometryChanged(p);
    return true;
}

} // namespace

bool AdoptVertices(Polyhedron& p, int count, TVec3f* vertices)
{
    // Shared arrays belong to the mesh and its other users, so p gets its own copies before one is
    // replaced. If that fails, p goes on sharing and the block is not taken.
    return MakeGeometryOwn(p) && AdoptArray(p, count, vertices, p.vertices, p.vertexCount);
}

bool AdoptUVs(Polyhedron& p, int count, tsxUV* uvs)
{
    return MakeGeometryOwn(p) && AdoptArray(p, count, uvs, p.uvs, p.uvCount);
}

bool AdoptFaces(Polyhedron& p, int count, tsxFACE** faces)
{
    if (!MakeGeometryOwn(p))
        return false;
    // Keeps the array's byte size within a signed 32-bit value: with 8-byte pointers, at most
    // 268435455 faces.
    if (count < 0 || count > 0x7fffffff / int(sizeof(tsxFACE*)))
        return false;
    if (count > 0 && !Adoptable(faces, std::size_t(count) * sizeof(tsxFACE*), p.handle))
        return false;
    // Every block may play one part only; the vertex and UV arrays are taken.
    std::unordered_set<const void*> adopted{p.vertices, p.uvs};
    if (count > 0 && !adopted.insert(faces).second)
        return false;
    // All faces are checked before anything is freed or owned, so a refusal leaves the present
    // face list in place.
    for (int i = 0; i < count; ++i)
        if (!FaceAdoptable(p, faces[i], adopted))
            return false;
    adopted.erase(p.vertices);
    adopted.erase(p.uvs);
    // `faces` may be the array p already holds, or list some of its present faces. Those blocks
    // are in `adopted` and survive, so the loop below can still read them.
    FreeFaces(p, adopted);
    p.faceArray = count > 0 ? faces : nullptr;
    if (p.faceArray)
        Own(p.faceArray, p.handle);
    p.faces.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        tsxFACE* f = faces[i];
        Own(f, p.handle);
        Own(f->vxs, p.handle);
        // The slot remembers the corner array and its count as they are now; CornerCount later
        // uses that count as the limit.
        p.faces.push_back({f, f->vxs, f->nbrVxs});
    }
    MarkGeometryChanged(p);
    return true;
}

namespace {

void LetGoOfShared(Polyhedron& p)
{
    SharedMesh* mesh = p.shared;
    // The arrays belong to the mesh, so p only forgets them. With two users, the first to let go
    // brings the count to 1 and the second to 0, which deletes the mesh.
    p.shared = nullptr;
    p.vertices = nullptr;
    p.uvs = nullptr;
    p.vertexCount = p.uvCount = 0;
    p.faceArray = nullptr;
    p.faces.clear();
    if (--mesh->users == 0) {
        Scene& s = TheScene();
        // The scene's references go before the mesh does, or a later lookup would find a deleted
        // one.
        s.sharedMeshes.erase(mesh->cacheKey);
        if (s.lastSharedMesh == mesh)
            s.lastSharedMesh = nullptr;
        delete mesh;
    }
}

// Copies of the arrays in new blocks owned by `into`, which has none.
void CopyArrays(Polyhedron& into, const TVec3f* vertices, int vertexCount, const tsxUV* uvs, int uvCount,
                const FaceList& faces)
{
    into.vertices = CopyBlock(vertices, vertexCount, into.handle);
    // The count follows the copy: if the allocation failed it is 0, never a count without an
    // array.
    into.vertexCount = into.vertices ? vertexCount : 0;
    into.uvs = CopyBlock(uvs, uvCount, into.handle);
    into.uvCount = into.uvs ? uvCount : 0;
    // The array has room for every face; out of host memory, the faces that
    // could be copied come first. No room for the array: no faces.
    const std::size_t count = faces.size();
    auto** array = count == 0 ? nullptr : static_cast<tsxFACE**>(Blocks().Allocate(long(count), sizeof(tsxFACE*)));
    into.faceArray = array;
    if (!array) {
        MarkGeometryChanged(into);
        return;
    }
    Own(array, into.handle);
    into.faces.reserve(count);
    std::size_t copied = 0;
    for (const FaceSlot& f : faces) {
        tsxFACE* face = NewFace(CornerCount(f));
        if (!face)
            continue;
        // The memcpy of the whole face overwrites vxs with the source's pointer, so the new array
        // is remembered and put back.
        tsxFACEVX* const ownCorners = face->vxs;
        std::memcpy(face, f.face, sizeof(tsxFACE));
        face->vxs = ownCorners;
        // The clamped count is stored, not the source's raw one, as only that many corners were
        // allocated.
        face->nbrVxs = static_cast<int16_t>(CornerCount(f));
        if (face->nbrVxs > 0)
            std::memcpy(face->vxs, f.corners, std::size_t(face->nbrVxs) * sizeof(tsxFACEVX));
        Own(face, into.handle);
        Own(face->vxs, into.handle);
        // `copied` advances only for faces that were made, so the array has no gaps and matches
        // into.faces entry for entry.
        array[copied++] = face;
        into.faces.push_back({face, face->vxs, face->nbrVxs});
    }
    MarkGeometryChanged(into);
}

} // namespace

void FreeGeometry(Polyhedron& p)
{
    if (p.shared) {
        LetGoOfShared(p);
    } else {
        FreeFaces(p, {});
        FreeIfOwned(p.vertices, p.handle);
        FreeIfOwned(p.uvs, p.handle);
        p.vertices = nullptr;
        p.uvs = nullptr;
        p.vertexCount = p.uvCount = 0;
    }
    MarkGeometryChanged(p);
}

// `into` must hold no geometry yet, since its pointers are overwritten without being freed. A
// shared source gains one more user and nothing is copied; otherwise, short of host memory, the
// copy may be incomplete.
void CopyGeometry(Polyhedron& into, const Polyhedron& from)
{
    if (from.shared)
        ShareGeometry(into, *from.shared);
    else
        CopyArrays(into, from.vertices, from.vertexCount, from.uvs, from.uvCount, from.faces);
}

void ShareGeometry(Polyhedron& p, SharedMesh& mesh)
{
    ++mesh.users;
    p.shared = &mesh;
    // The pointers lead straight into the mesh's vectors, so these must not be resized while the
    // mesh has users.
    p.vertices = mesh.vertices.empty() ? nullptr : mesh.vertices.data();
    p.vertexCount = int(mesh.vertices.size());
    p.uvs = mesh.uvs.empty() ? nullptr : mesh.uvs.data();
    p.uvCount = int(mesh.uvs.size());
    p.faceArray = nullptr;
    p.faces.Share(mesh.faces);
    p.faceIndexBuilt = false;
    MarkGeometryChanged(p);
}

bool MakeGeometryOwn(Polyhedron& p)
{
    if (!p.shared)
        return true;
    Polyhedron own;
    // The temporary carries p's handle, so its blocks are recorded under p from the start and need
    // no change of owner when they move over.
    own.handle = p.handle;
    own.state = p.state;
    CopyArrays(own, p.vertices, p.vertexCount, p.uvs, p.uvCount, p.faces);
    // A null array is fine only where the source was empty too. A single missing face makes the
    // copy incomplete, and p keeps the shared mesh.
    const bool complete = (own.vertices || p.vertexCount == 0) && (own.uvs || p.uvCount == 0) &&
                          own.faces.size() == p.faces.size() && (own.faceArray || p.faces.empty());
    if (!complete) {
        FreeFaces(own, {});
        FreeIfOwned(own.vertices, own.handle);
        FreeIfOwned(own.uvs, own.handle);
        return false;
    }
    // Letting go has to wait until the copy is done: if p is the last user, this deletes the
    // arrays copied from.
    LetGoOfShared(p);
    p.vertices = own.vertices;
    p.vertexCount = own.vertexCount;
    p.uvs = own.uvs;
    p.uvCount = own.uvCount;
    p.faceArray = own.faceArray;
    for (const FaceSlot& f : own.faces)
        p.faces.push_back(f);
    // The copied faces have new addresses, so an index built on the shared ones would no longer
    // find them.
    p.faceIndexBuilt = false;
    MarkGeometryChanged(p);
    return true;
}

int FaceIndexOf(Polyhedron& p, const tsxFACE* face)
{
    // The map is built on the first lookup after the face list changed. An unknown face gives -1.
    if (!p.faceIndexBuilt) {
        p.faceIndex.clear();
        for (std::size_t i = 0; i < p.faces.size(); ++i)
            p.faceIndex.emplace(p.faces[i].face, int(i));
        p.faceIndexBuilt = true;
    }
    auto it = p.faceIndex.find(face);
    return it == p.faceIndex.end() ? -1 : it->second;
}

TVec3f FaceNormal(const Polyhedron& p, const FaceSlot& f)
{
    const int n = CornerCount(f);
    double nx = 0, ny = 0, nz = 0;
    for (int k = 0; k < n; ++k) {
        const int a = f.corners[k].vertexIndex, b = f.corners[(k + 1) % n].vertexIndex;
        if (a < 0 || a >= p.vertexCount || b < 0 || b >= p.vertexCount)
            return {};
        const TVec3f u = p.vertices[a], v = p.vertices[b];
        // Newell's sum over the edges also suits faces that are not quite flat. For the unit
        // square (0,0), (1,0), (1,1), (0,1) at z 0 only the third edge counts, (1 - 0) * (1 + 1) =
        // 2, so the normal is (0, 0, 1).
        nx += (double(u.y) - v.y) * (double(u.z) + v.z);
        ny += (double(u.z) - v.z) * (double(u.x) + v.x);
        nz += (double(u.x) - v.x) * (double(u.y) + v.y);
    }
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negated test so that a NaN length also gives the zero normal, like a face
    // without area.
    if (!(len > 1e-20))
        return {};
    return {float(nx / len), float(ny / len), float(nz / len)};
}

void ComputeAdjacency(Polyhedron& p)
{
    // Every edge, undirected, with the faces that use it.
    std::map<std::pair<int, int>, std::vector<int>> users;
    p.adjacencyStart.assign(p.faces.size(), 0);
    std::size_t edges = 0;
    for (std::size_t i = 0; i < p.faces.size(); ++i) {
        const FaceSlot& f = p.faces[i];
        const int n = CornerCount(f);
        // Edge k of face i has its entry at adjacencyStart[i] + k. Faces of 4 and 3 corners start
        // at 0 and 4, with 7 entries in all.
        p.adjacencyStart[i] = int(edges);
        edges += std::size_t(n);
        for (int k = 0; k < n; ++k) {
            const int a = f.corners[k].vertexIndex, b = f.corners[(k + 1) % n].vertexIndex;
            // Ordering the two ends makes 5-2 and 2-5 the same edge, as neighbouring faces usually
            // run along it in opposite directions.
            users[{std::min(a, b), std::max(a, b)}].push_back(int(i));
        }
    }
    // An edge that no other face uses keeps -1.
    p.adjacency.assign(edges, -1);
    for (std::size_t i = 0; i < p.faces.size(); ++i) {
        const FaceSlot& f = p.faces[i];
        const int n = CornerCount(f);
        for (int k = 0; k < n; ++k) {
            const int a = f.corners[k].vertexIndex, b = f.corners[(k + 1) % n].vertexIndex;
            // Users are listed in face order, so the lowest other face wins: if faces 0, 1 and 2
            // share an edge, 0 gets 1, while 1 and 2 both get 0.
            for (int other : users[{std::min(a, b), std::max(a, b)}])
                if (other != int(i)) {
                    p.adjacency[std::size_t(p.adjacencyStart[i] + k)] = other;
                    break;
                }
        }
    }
}

WorldMesh BuildMesh(const Polyhedron& p, const Affine& toSpace)
{
    WorldMesh mesh;
    mesh.positions.reserve(std::size_t(p.vertexCount));
    for (int i = 0; i < p.vertexCount; ++i)
        mesh.positions.push_back(ApplyPoint(toSpace, p.vertices[i]));
    const int materialCount = std::max<int>(int(p.materials.size()), 1);
    for (const FaceSlot& f : p.faces) {
        std::vector<int> corners;
        const int n = CornerCount(f);
        corners.reserve(std::size_t(n));
        for (int k = 0; k < n; ++k) {
            const int v = f.corners[k].vertexIndex;
            if (v >= 0 && v < p.vertexCount)
                corners.push_back(v);
        }
        // Corners with an invalid vertex are dropped above, and what is left needs three to be a
        // face. Skipped faces leave no gap, so a face's position in the mesh can differ from its
        // index in p.faces.
        if (corners.size() < 3)
            continue;
        const int material = f.face->materialIndex;
        mesh.faces.push_back(std::move(corners));
        // Pushed together with the face, so both lists stay parallel. A material index out of
        // range falls back to 0.
        mesh.faceMaterials.push_back(material >= 0 && material < materialCount ? material : 0);
    }
    return mesh;
}

} // namespace tsxhost::internal
