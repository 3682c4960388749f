/*
 * Writes the planned binary chunk to the sink, view by view and accessor by accessor, padding to
 * each planned offset. Stored bytes and frame times go straight out, while a node's keys or a
 * metaball surface are fetched at the first accessor that needs them and kept for the ones that
 * follow. The offsets were settled beforehand, so counts are checked against the plan before keys
 * or surfaces are written, and the total length at the end.
 */
#include "BinaryChunk.h"

#include "KeyBlocks.h"
#include "KeyOrder.h"
#include "KeyTurn.h"
#include "SurfaceFrames.h"
#include "TsxHost.h"

#include <algorithm>
#include <optional>

namespace edexport {

namespace {

class ChunkWriter {
public:
    // A step is a 200th of the work, which bounds the number of progress calls, and at least 1,
    // since Report divides by it. The sink may already hold bytes, so offsets are measured from
    // `start_`.
    ChunkWriter(ByteSink& sink, const ExportPlan& plan, const std::function<void(double)>& progress)
        : sink_(sink), plan_(plan), progress_(progress), start_(sink.Count()),
          work_(plan.placementKeys + plan.surfaceVertices), step_(std::max<std::uint64_t>(1, work_ / 200))
    {
    }

    bool Write(std::string& error)
    {
        for (const ViewPlan& view : plan_.views) {
            for (int index : view.accessors) {
                const AccessorPlan& accessor = plan_.accessors[std::size_t(index)];
                PadTo(view.offset + accessor.offset);
                if (!WriteAccessor(accessor, error))
                    return false;
                if (sink_.Failed())
                    return true; // the caller reports the write failure
            }
            PadTo(view.offset + view.length);
        }
        // PadTo can add bytes but not take them back, so a chunk that outgrew its plan is found
        // here.
        if (sink_.Count() - start_ != plan_.binaryLength) {
            error = "the binary chunk came out at another size than planned";
            return false;
        }
        return true;
    }

private:
    void PadTo(std::uint64_t offset)
    {
        // If 6 bytes of indices are written and the next offset is 8, two zeros go in; at or past
        // the offset nothing is written.
        const std::uint64_t at = sink_.Count() - start_;
        if (offset > at)
            sink_.Zeros(std::size_t(offset - at));
    }

    bool WriteAccessor(const AccessorPlan& accessor, std::string& error)
    {
        // `accessor.data` is an index whose table depends on the source: held bytes, frame sets,
        // nodes or surfaces.
        switch (accessor.source) {
        case Source::Held: {
            const std::vector<std::uint8_t>& bytes = plan_.held[accessor.data];
            sink_.Write(bytes.data(), bytes.size());
            return true;
        }
        case Source::FrameSet:
            WriteTimes(plan_.frameSets[accessor.data]);
            return true;
        case Source::Keys:
            return WriteKeyed(accessor, error);
        case Source::Surface:
            return WriteSurface(accessor, error);
        }
        return true;
    }

    // Positions, normals and indices of one surface come one after the
    // other: the surface is made once for the three.
    bool WriteSurface(const AccessorPlan& accessor, std::string& error)
    {
        const SurfacePlan& surface = plan_.surfaces[accessor.data];
        if (int(accessor.data) != surfaceOf_) {
            // The SurfaceFrames is kept while surfaces stay in one group and replaced when the
            // group changes, so surfaces of a group are best planned side by side.
            if (!frames_ || frames_->Group() != surface.group)
                frames_.emplace(surface.group, plan_.animated);
            frames_->SurfaceAt(surface.frame, mesh_);
            surfaceOf_ = int(accessor.data);
            done_ += surface.vertices;
            Report(surface.vertices);
        }
        if (mesh_.VertexCount() != surface.vertices || mesh_.indices.size() != surface.triangles * 3) {
            error = "a metaball surface came out otherwise than planned";
            return false;
        }
        switch (accessor.kind) {
        case AccessorKind::Positions:
            sink_.Write(mesh_.positions.data(), mesh_.positions.size() * sizeof(float));
            break;
        case AccessorKind::Normals:
            sink_.Write(mesh_.normals.data(), mesh_.normals.size() * sizeof(float));
            break;
        case AccessorKind::Indices16: {
            // The mesh has 32-bit indices and this copy narrows them unchecked, so the plan must
            // choose this kind only where every index fits 16 bits.
            const std::vector<std::uint16_t> narrow(mesh_.indices.begin(), mesh_.indices.end());
            sink_.Write(narrow.data(), narrow.size() * sizeof(std::uint16_t));
            break;
        }
        default:
            sink_.Write(mesh_.indices.data(), mesh_.indices.size() * sizeof(std::uint32_t));
            break;
        }
        return true;
    }

    void Report(std::uint64_t added)
    {
        // Expects `done_` to include `added` already, and calls back only when a step boundary was
        // crossed. With 1000 units a step is 5: going from 3 to 4 reports nothing, from 4 to 12
        // reports once, 0.012.
        if (progress_ && done_ / step_ != (done_ - added) / step_)
            progress_(double(done_) / double(std::max<std::uint64_t>(1, work_)));
    }

    void WriteTimes(const FrameRuns& runs)
    {
        const double rate = plan_.framesPerSecond;
        for (const auto& [first, count] : runs)
            for (int frame = first; frame < first + count; ++frame) {
                // Each time is worked out from its own frame in double and rounded once, so no
                // error builds up along a run. The run {10, 3} at 24 frames per second gives
                // 10/24, 11/24 and 0.5.
                const float time = float(frame / rate);
                std::memcpy(sink_.Room(sizeof time), &time, sizeof time);
            }
    }

    // The nodes whose keys the buffer holds, in the order it holds them.
    std::vector<tsxHANDLE> KeyedNodes() const
    {
        std::vector<tsxHANDLE> nodes;
        int last = -1;
        for (const ViewPlan& view : plan_.views)
            for (int index : view.accessors) {
                const AccessorPlan& accessor = plan_.accessors[std::size_t(index)];
                // A node's translations and rotations are neighbouring accessors with the same
                // index, so comparing with the last one lists the node once. This walk must match
                // the order in which Write reaches the nodes, as TakeKeys asks for their blocks in
                // that order.
                if (accessor.source != Source::Keys || int(accessor.data) == last)
                    continue;
                last = int(accessor.data);
                nodes.push_back(plan_.nodes[std::size_t(last)].object);
            }
        return nodes;
    }

    // The node's locations and turns, from its block, or put in order first.
    void TakeKeys(tsxHANDLE object)
    {
        NodeKeys keys;
        if (!blocks_.Next(object, keys)) {
            ReadSingle(object);
            return;
        }
        // Only pointers are taken: the block's arrays must stay good until the next node's keys
        // are taken, as both of the node's accessors read them.
        locations_ = keys.locations;
        hostTurns_ = keys.turns;
        keyCount_ = keys.count;
    }

    // The rare node whose keys must be put in order (or the unexpected one).
    void ReadSingle(tsxHANDLE object)
    {
        std::vector<tsxhost::TurnKey> keys = tsxhost::TurnKeys(object);
        NormaliseKeys(keys);
        // Members rather than locals, because `locations_` and `hostTurns_` go on pointing into
        // them after the return. They are sized after NormaliseKeys, from the list as it left it.
        singleLocations_.resize(keys.size());
        singleTurns_.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            singleLocations_[i] = keys[i].location;
            std::copy_n(keys[i].turn, 4, singleTurns_[i].begin());
        }
        locations_ = singleLocations_.data();
        hostTurns_ = singleTurns_.data();
        keyCount_ = keys.size();
    }

    bool WriteKeyed(const AccessorPlan& accessor, std::string& error)
    {
        const int node = int(accessor.data);
        if (node != keysOf_) {
            TakeKeys(plan_.nodes[std::size_t(node)].object);
            keysOf_ = node;
            done_ += keyCount_;
            Report(keyCount_);
        }
        // The count was fixed at planning and the keys are read only now; another number would
        // shift all bytes that follow.
        if (keyCount_ != accessor.count) {
            error = "the scene's keys changed while they were exported";
            return false;
        }
        if (accessor.kind == AccessorKind::Vec3)
            WriteTranslations();
        else
            WriteRotations();
        return true;
    }

    // The keys go out in batches that fit a block of the sink.
    static constexpr std::size_t kBatch = 4096;

    void WriteTranslations()
    {
        for (std::size_t from = 0; from < keyCount_; from += kBatch) {
            const std::size_t to = std::min(keyCount_, from + kBatch);
            // At most 4096 * 12 = 49152 bytes are asked for at once; 5000 keys go out as 4096 and
            // then 904.
            std::uint8_t* at = sink_.Room((to - from) * 12);
            for (std::size_t i = from; i < to; ++i, at += 12) {
                const Float3 t = ToGltfPoint(locations_[i]);
                std::memcpy(at, t.data(), 12);
            }
        }
    }

    void WriteRotations()
    {
        turns_.resize(keyCount_);
        KeyTurns(hostTurns_, keyCount_, turns_.data());
        // q and -q are the same turn; neighbours on one side of the sphere
        // make the interpolation take the short way round.
        for (std::size_t i = 1; i < turns_.size(); ++i) {
            Float4& q = turns_[i];
            // The neighbour has had its own sign settled already, so the pass must run from front
            // to back: a flip carries on to the turns after it.
            const Float4& p = turns_[i - 1];
            if (q[0] * p[0] + q[1] * p[1] + q[2] * p[2] + q[3] * p[3] < 0)
                q = {-q[0], -q[1], -q[2], -q[3]};
        }
        // Packing comes after the sign pass, or the flips would not reach the file. Each turn
        // takes four 16-bit numbers, 8 bytes.
        packed_.resize(4 * turns_.size());
        PackTurns(turns_.data(), turns_.size(), packed_.data());
        sink_.Write(packed_.data(), packed_.size() * sizeof(std::int16_t));
    }

    ByteSink& sink_;
    const ExportPlan& plan_;
    const std::function<void(double)>& progress_;
    const std::uint64_t start_;
    const std::uint64_t work_; // placement keys and surface vertices, the progress's units
    const std::uint64_t step_;
    std::uint64_t done_ = 0;
    // No index is -1, so the first keyed accessor always fetches its keys; `surfaceOf_` works
    // alike.
    int keysOf_ = -1;
    // KeyedNodes reads `plan_` during construction, so this member must stay declared after it.
    KeyBlocks blocks_{KeyedNodes(), tsxhost::TurnsOf::EveryKey};
    std::vector<TVec3f> singleLocations_;
    std::vector<std::array<float, 4>> singleTurns_;
    const TVec3f* locations_ = nullptr; // the present node's keys
    const std::array<float, 4>* hostTurns_ = nullptr;
    std::size_t keyCount_ = 0;
    std::vector<Float4> turns_;
    std::vector<std::int16_t> packed_;
    std::optional<SurfaceFrames> frames_;
    int surfaceOf_ = -1;
    SurfaceMesh mesh_;
};

} // namespace

// True can also mean that the sink failed midway, so the caller has to ask the sink as well.
// `progress` may be empty.
bool WriteBinaryChunk(ByteSink& sink, const ExportPlan& plan, const std::function<void(double)>& progress,
                      std::string& error)
{
    return ChunkWriter(sink, plan, progress).Write(error);
}

} // namespace edexport
