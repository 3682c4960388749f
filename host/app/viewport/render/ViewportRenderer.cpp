/*
 * Draws a frame by gathering a snapshot of the scene, uploading its instances, and drawing guide
 * lines, opaque batches and then translucent ones. GL objects are built on the first Draw and live
 * in State until ReleaseGL. Ordinary meshes are drawn without vertex attributes, from buffer
 * textures of corners and instances, either whole or through a list of picked triangles; indexed
 * pages go through a separate surface program. A running instance number ties each batch to its
 * uploaded records, so batches must be drawn in upload order. RestoreState ends the frame.
 */
#include "ViewportRenderer.h"

#include "FrontTriangles.h"
#include "GlApi.h"
#include "GpuMeshCache.h"
#include "GroundGrid.h"
#include "InstancePages.h"
#include "MeshLibrary.h"
#include "SceneSnapshot.h"
#include "ShaderProgram.h"
#include "ViewportShaders.h"

#include <QVector3D>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

// The key light sits above and a little to the left of the eye, so the tops,
// the left and the right sides of a box each get their own shade.
const QVector3D kKeyLightInView = QVector3D(-0.2f, 0.8f, 0.55f).normalized();
constexpr float kAmbient = 0.3f;

// Uniform locations start at -1, which glUniform calls silently ignore; a uniform the linker
// dropped gets the same value.
struct MeshProgram {
    GLuint id = 0;
    GLint view = -1, projection = -1, keyLight = -1, ambient = -1;
    GLint cornerBase = -1, corners = -1, instanceBase = -1, fromList = -1, smooth = -1;
};
struct SurfaceProgram {
    GLuint id = 0;
    GLint view = -1, projection = -1, keyLight = -1, ambient = -1, rows = -1, color = -1;
};
struct LineProgram {
    GLuint id = 0;
    GLint viewProjection = -1;
};

bool HasCoreContext(std::string& error)
{
    if (glGetString(GL_VERSION) == nullptr) {
        error = "no OpenGL context is current";
        return false;
    }
    // Contexts older than 3.0 do not know these queries and leave the zeros, so they are refused
    // below.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Compared as one number: 3.2 gives 32 and is refused, 3.3 gives 33 and 4.1 gives 41.
    if (major * 10 + minor < 33) {
        error = std::string("OpenGL 3.3 is needed, the context offers ") +
                reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return false;
    }
    return true;
}

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer.
const void* ByteOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

MeshProgram LocateMeshUniforms(GLuint id)
{
    MeshProgram p;
    p.id = id;
    p.view = glGetUniformLocation(id, "uView");
    p.projection = glGetUniformLocation(id, "uProjection");
    p.keyLight = glGetUniformLocation(id, "uKeyLight");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.cornerBase = glGetUniformLocation(id, "uCornerBase");
    p.corners = glGetUniformLocation(id, "uCorners");
    p.instanceBase = glGetUniformLocation(id, "uInstanceBase");
    p.fromList = glGetUniformLocation(id, "uFromList");
    p.smooth = glGetUniformLocation(id, "uSmooth");
    // glUniform writes to the program in use, and the value stays with that program. The sampler
    // units never change, so setting them once here is enough.
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "uCornerData"), kCornerUnit);
    glUniform1i(glGetUniformLocation(id, "uInstanceData"), kInstanceUnit);
    glUniform1i(glGetUniformLocation(id, "uTriangleList"), kTriangleListUnit);
    glUseProgram(0);
    return p;
}

// Leaves the given unit active, so a plain glBindTexture after this goes to that unit.
void BindBufferTexture(GLenum unit, GLuint texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_BUFFER, texture);
}

SurfaceProgram LocateSurfaceUniforms(GLuint id)
{
    SurfaceProgram p;
    p.id = id;
    p.view = glGetUniformLocation(id, "uView");
    p.projection = glGetUniformLocation(id, "uProjection");
    p.keyLight = glGetUniformLocation(id, "uKeyLight");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.rows = glGetUniformLocation(id, "uRows");
    p.color = glGetUniformLocation(id, "uColor");
    return p;
}

} // namespace

// Everything kept from one frame to the next. `ready` says whether the GL objects exist; Build
// sets it as its last step and Release clears it.
struct ViewportRenderer::State {
    MeshLibrary library;
    SceneGatherer gatherer;
    GpuMeshCache meshes;
    InstancePages instances;
    MeshProgram meshProgram;
    SurfaceProgram surfaceProgram;
    LineProgram lineProgram;
    GLuint emptyArray = 0;   // meshes read everything from buffer textures
    GLuint surfaceArray = 0; // a surface's attributes, pointed at its buffer as it is drawn
    GLuint lineArray = 0;
    GLuint lineBuffer = 0;
    GLuint listBuffer = 0; // the picked triangles of one draw
    GLuint listTexture = 0;
    std::vector<TriangleEntry> picked;
    std::size_t entriesPerDraw = 0;
    Options options;
    Scenery scenery;
    QVector3D eye;
    bool ready = false;

    bool Build(std::string& error);
    void BuildLineArray();
    void Release();
    void DrawLines(const Camera& camera, float aspect, FrameStats& stats);
    void StartMeshes(const Camera& camera, float aspect);
    void DrawBatches(const std::vector<Batch>& batches, std::size_t& firstInstance, FrameStats& stats);
    void DrawBatch(const Batch& batch, std::size_t firstInstance, FrameStats& stats);
    void DrawEveryTriangle(const InstancePages::Piece& piece, std::size_t corners, FrameStats& stats);
    void DrawIndexed(const Batch& batch, const CornerPage& page, std::uint32_t from, std::uint32_t to,
                     FrameStats& stats);
    void DrawFrontTriangles(const Batch& batch, std::size_t batchOffset, const InstancePages::Piece& piece,
                            std::uint32_t from, std::uint32_t to, FrameStats& stats);
    void DrawPicked(FrameStats& stats);
    void RestoreState();
};

bool ViewportRenderer::State::Build(std::string& error)
{
    if (!HasCoreContext(error))
        return false;
    const GLuint mesh = BuildProgram(kMeshVertexShader, kMeshFragmentShader, error);
    // Each program is built only if the one before it was, so `error` keeps the first failure and
    // a zero `line` stands for any of the three failing.
    const GLuint surface = mesh ? BuildProgram(kSurfaceVertexShader, kSurfaceFragmentShader, error) : 0;
    const GLuint line = surface ? BuildProgram(kLineVertexShader, kLineFragmentShader, error) : 0;
    if (line == 0) {
        // Zero names are ignored, so this works whichever program failed.
        glDeleteProgram(mesh);
        glDeleteProgram(surface);
        return false;
    }
    meshProgram = LocateMeshUniforms(mesh);
    surfaceProgram = LocateSurfaceUniforms(surface);
    lineProgram.id = line;
    lineProgram.viewProjection = glGetUniformLocation(line, "uViewProjection");
    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // The option can only lower the context's limit: 1000 against 65536 gives 1000, and 0 keeps
    // 65536.
    const std::int64_t limit =
        options.bufferTexelLimit > 0 ? std::min<std::int64_t>(options.bufferTexelLimit, maxTexels) : maxTexels;
    meshes.SetTexelLimit(limit);
    instances.SetTexelLimit(limit);
    // One list entry is one texel, so the texel limit bounds the entries of a draw. The cap of
    // 1048576 entries also keeps a draw to 3145728 vertices, well within GLsizei.
    entriesPerDraw = static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 1, 1 << 20));
    glGenVertexArrays(1, &emptyArray);
    glGenVertexArrays(1, &surfaceArray);
    // The enabled flags are stored in the vertex array and need setting once. The attribute
    // pointers remember a buffer, so DrawIndexed sets them for each page.
    glBindVertexArray(surfaceArray);
    glEnableVertexAttribArray(kAttrSurfacePosition);
    glEnableVertexAttribArray(kAttrSurfaceNormal);
    glBindVertexArray(0);
    glGenBuffers(1, &listBuffer);
    glGenTextures(1, &listTexture);
    glBindBuffer(GL_TEXTURE_BUFFER, listBuffer);
    glBindTexture(GL_TEXTURE_BUFFER, listTexture);
    // The texture refers to the buffer object and not to its present storage, so DrawPicked can
    // give the buffer new data without attaching it again.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RG32I, listBuffer);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    BuildLineArray();
    ready = true;
    return true;
}

void ViewportRenderer::State::BuildLineArray()
{
    glGenVertexArrays(1, &lineArray);
    glGenBuffers(1, &lineBuffer);
    glBindVertexArray(lineArray);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glEnableVertexAttribArray(kAttrLinePosition);
    // The pointer records whichever buffer is bound to GL_ARRAY_BUFFER now, so lineBuffer must be
    // bound before this; unbinding it at the end does not undo that.
    glVertexAttribPointer(kAttrLinePosition, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          ByteOffset(offsetof(LineVertex, x)));
    glEnableVertexAttribArray(kAttrLineColor);
    // GL_TRUE scales the four colour bytes from 0..255 to 0..1.
    glVertexAttribPointer(kAttrLineColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertex),
                          ByteOffset(offsetof(LineVertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Needs the context current in which Build ran. With the names zeroed and `ready` false, the next
// Draw builds everything anew, while the options and scenery stay.
void ViewportRenderer::State::Release()
{
    meshes.Release();
    instances.Release();
    glDeleteProgram(meshProgram.id);
    glDeleteProgram(surfaceProgram.id);
    glDeleteProgram(lineProgram.id);
    glDeleteVertexArrays(1, &surfaceArray);
    surfaceArray = 0;
    surfaceProgram = {};
    glDeleteBuffers(1, &lineBuffer);
    glDeleteVertexArrays(1, &lineArray);
    glDeleteVertexArrays(1, &emptyArray);
    glDeleteTextures(1, &listTexture);
    glDeleteBuffers(1, &listBuffer);
    meshProgram = {};
    lineProgram = {};
    lineBuffer = lineArray = emptyArray = listBuffer = listTexture = 0;
    ready = false;
}

void ViewportRenderer::State::DrawLines(const Camera& camera, float aspect, FrameStats& stats)
{
    const std::vector<LineVertex> lines = GridAndAxes(GridFor(camera));
    glUseProgram(lineProgram.id);
    glUniformMatrix4fv(lineProgram.viewProjection, 1, GL_FALSE, camera.ViewProjection(aspect).constData());
    glBindVertexArray(lineArray);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    // The lines depend on the camera and are made afresh each frame. Giving the buffer new storage
    // spares the driver from waiting for a previous draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * sizeof(LineVertex)), lines.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
    ++stats.drawCalls;
}

// Uniforms belong to a program, so both programs get the frame's camera and light. The mesh
// program and the empty vertex array are left bound, as DrawBatch expects; a core context refuses
// to draw with no vertex array bound, even when no attributes are read.
void ViewportRenderer::State::StartMeshes(const Camera& camera, float aspect)
{
    glUseProgram(meshProgram.id);
    glUniformMatrix4fv(meshProgram.view, 1, GL_FALSE, camera.View().constData());
    glUniformMatrix4fv(meshProgram.projection, 1, GL_FALSE, camera.Projection(aspect).constData());
    glUniform3f(meshProgram.keyLight, kKeyLightInView.x(), kKeyLightInView.y(), kKeyLightInView.z());
    glUniform1f(meshProgram.ambient, kAmbient);
    glUseProgram(surfaceProgram.id);
    glUniformMatrix4fv(surfaceProgram.view, 1, GL_FALSE, camera.View().constData());
    glUniformMatrix4fv(surfaceProgram.projection, 1, GL_FALSE, camera.Projection(aspect).constData());
    glUniform3f(surfaceProgram.keyLight, kKeyLightInView.x(), kKeyLightInView.y(), kKeyLightInView.z());
    glUniform1f(surfaceProgram.ambient, kAmbient);
    glUseProgram(meshProgram.id);
    glBindVertexArray(emptyArray);
    // Faces lying in the ground plane (an emitter plane at z = 0) cover the
    // grid instead of flickering with it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull filled polygons slightly towards the eye in depth; lines are not
    // affected.
    glPolygonOffset(-1.0f, -1.0f);
}

// Every piece of the group that lies on one page of corners and one page of
// instances is drawn on its own.
void ViewportRenderer::State::DrawBatch(const Batch& batch, std::size_t firstInstance, FrameStats& stats)
{
    const MeshGroup& group = batch.mesh->groups[batch.group];
    // Back faces of a closed mesh are hidden by its front, but those of an open one can be seen
    // and must be drawn.
    if (batch.mesh->closed)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glUniform1i(meshProgram.smooth, batch.mesh->smooth ? 1 : 0);
    const bool pick = options.pickFrontTriangles && batch.mesh->convex;
    const std::uint32_t groupEnd = group.firstIndex + group.indexCount;
    for (const CornerPage& page : meshes.PagesOf(*batch.mesh)) {
        // The overlap of group and page. A group of corners 90 to 210 over pages of 150 gives 90
        // to 150 on the first page and 150 to 210 on the second; cornerBase is then 90 and 0, with
        // 60 corners each time.
        const std::uint32_t from = std::max(group.firstIndex, page.firstCorner);
        const std::uint32_t to = std::min(groupEnd, page.firstCorner + page.cornerCount);
        if (from >= to)
            continue;
        // No instance texture is needed on this path, since DrawIndexed takes rows and colours
        // straight from the batch.
        if (page.Indexed()) {
            DrawIndexed(batch, page, from, to, stats);
            continue;
        }
        BindBufferTexture(kCornerUnit, page.texture);
        glUniform1i(meshProgram.cornerBase, static_cast<GLint>(from - page.firstCorner));
        glUniform1i(meshProgram.corners, static_cast<GLint>(to - from));
        // A piece's `first` counts within its page, while batch.instances counts from the batch's
        // start, so the position in the batch is tracked separately. Pieces of 4 and 6 instances
        // have offsets 0 and 4.
        std::size_t batchOffset = 0;
        for (const InstancePages::Piece& piece : instances.PiecesOf(firstInstance, batch.instances.size())) {
            BindBufferTexture(kInstanceUnit, piece.texture);
            if (pick)
                DrawFrontTriangles(batch, batchOffset, piece, from, to, stats);
            else
                DrawEveryTriangle(piece, to - from, stats);
            batchOffset += piece.count;
        }
    }
    // Counted once per batch, outside the page loop, so a mesh split over several pages does not
    // count its instances again.
    stats.instances += batch.instances.size();
}

// A smooth surface from its own buffers, each instance on its own, and then
// the mesh program as it was.
void ViewportRenderer::State::DrawIndexed(const Batch& batch, const CornerPage& page, std::uint32_t from,
                                          std::uint32_t to, FrameStats& stats)
{
    glUseProgram(surfaceProgram.id);
    glBindVertexArray(surfaceArray);
    glBindBuffer(GL_ARRAY_BUFFER, page.buffer);
    glVertexAttribPointer(kAttrSurfacePosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, position)));
    glVertexAttribPointer(kAttrSurfaceNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          ByteOffset(offsetof(MeshVertex, normal)));
    // The element buffer binding is stored in the bound vertex array, so surfaceArray has to be
    // bound before this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, page.elements);
    for (const Instance& instance : batch.instances) {
        // Three vec4s, the rows of the placement, from twelve consecutive floats.
        glUniform4fv(surfaceProgram.rows, 3, instance.rows.data());
        glUniform4f(surfaceProgram.color, static_cast<float>(instance.color[0]) / 255.0f,
                    static_cast<float>(instance.color[1]) / 255.0f, static_cast<float>(instance.color[2]) / 255.0f,
                    static_cast<float>(instance.color[3]) / 255.0f);
        // `from` is a corner number of the whole mesh, turned into bytes: corner 90 starts at byte
        // 360 of the 32-bit indices.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(to - from), GL_UNSIGNED_INT,
                       ByteOffset(static_cast<std::size_t>(from) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += (to - from) / 3;
    }
    // DrawBatch sets mesh uniforms for the following pages and batches without selecting the
    // program again, so both bindings must be put back.
    glBindVertexArray(emptyArray);
    glUseProgram(meshProgram.id);
}

void ViewportRenderer::State::DrawEveryTriangle(const InstancePages::Piece& piece, std::size_t corners,
                                                FrameStats& stats)
{
    glUniform1i(meshProgram.fromList, 0);
    // A draw counts its vertices in a GLsizei: big meshes take fewer instances at a time.
    const std::size_t perDraw =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::numeric_limits<GLsizei>::max()) / corners);
    // With 3000000 corners, 715 instances fit in a draw, so 2000 go as 715, 715 and 570. The
    // minimum of one keeps the loop advancing, and `corners` is not zero because DrawBatch skips
    // empty overlaps.
    for (std::size_t done = 0; done < piece.count; done += perDraw) {
        const std::size_t count = std::min(perDraw, piece.count - done);
        // Every draw starts again at vertex 0, so the base has to move past the instances already
        // drawn.
        glUniform1i(meshProgram.instanceBase, static_cast<GLint>(piece.first + done));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * corners));
        ++stats.drawCalls;
        stats.triangles += count * corners / 3;
    }
}

void ViewportRenderer::State::DrawFrontTriangles(const Batch& batch, std::size_t batchOffset,
                                                 const InstancePages::Piece& piece, std::uint32_t from,
                                                 std::uint32_t to, FrameStats& stats)
{
    glUniform1i(meshProgram.fromList, 1);
    glUniform1i(meshProgram.instanceBase, static_cast<GLint>(piece.first));
    // Emptied but not freed, so the list's capacity serves later draws.
    picked.clear();
    for (std::size_t k = 0; k < piece.count; ++k) {
        TVec3f eyeLocal;
        // The batch index needs batchOffset, but the entry stores k alone, because instanceBase
        // already points at the piece's first instance. Without a usable local eye position, null
        // is passed in its place.
        const bool facing = EyeInLocalFrame(batch.instances[batchOffset + k].rows, eye, eyeLocal);
        AppendFrontTriangles(*batch.mesh, from, to, facing ? &eyeLocal : nullptr, static_cast<std::int32_t>(k), picked);
    }
    DrawPicked(stats);
}

// Draws the picked list in chunks that fit the list texture, with three vertices per entry. An
// empty list draws nothing.
void ViewportRenderer::State::DrawPicked(FrameStats& stats)
{
    BindBufferTexture(kTriangleListUnit, listTexture);
    glBindBuffer(GL_TEXTURE_BUFFER, listBuffer);
    for (std::size_t done = 0; done < picked.size(); done += entriesPerDraw) {
        const std::size_t count = std::min(entriesPerDraw, picked.size() - done);
        // New storage for each chunk, so an earlier draw still pending keeps the entries it was
        // given.
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(count * sizeof(TriangleEntry)), picked.data() + done,
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count * 3));
        ++stats.drawCalls;
        stats.triangles += count;
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

// firstInstance is the caller's counter and moves on across calls, so the translucent list
// continues where the opaque one ended, just as InstancePages::Upload laid them out.
void ViewportRenderer::State::DrawBatches(const std::vector<Batch>& batches, std::size_t& firstInstance,
                                          FrameStats& stats)
{
    for (const Batch& batch : batches) {
        DrawBatch(batch, firstInstance, stats);
        firstInstance += batch.instances.size();
    }
}

// What a host widget expects to find after a frame: nothing bound, nothing
// switched on that it did not switch on itself.
void ViewportRenderer::State::RestoreState()
{
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    BindBufferTexture(kTriangleListUnit, 0);
    BindBufferTexture(kInstanceUnit, 0);
    BindBufferTexture(kCornerUnit, 0);
    // BindBufferTexture leaves its last unit active, so unit 0 is selected again for code that
    // binds textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

ViewportRenderer::ViewportRenderer() : ViewportRenderer(Options{}) {}

// Makes no GL calls of its own; the programs and buffers wait for the first Draw, when a context
// must be current.
ViewportRenderer::ViewportRenderer(const Options& options) : state_(std::make_unique<State>())
{
    state_->options = options;
}

ViewportRenderer::~ViewportRenderer() = default;

void ViewportRenderer::ReleaseGL()
{
    // If nothing was built there is nothing to free, so no GL call is made and no context is
    // needed.
    if (state_->ready)
        state_->Release();
}

void ViewportRenderer::SetScenery(Scenery scenery)
{
    state_->scenery = std::move(scenery);
}

bool ViewportRenderer::Draw(const Camera& camera, int width, int height)
{
    // Reset before any check, so a failed draw reports zero counts and not those of the last
    // frame.
    stats_ = {};
    if (width <= 0 || height <= 0) {
        error_ = "the viewport has no area";
        return false;
    }
    // A failed build leaves `ready` false, so the next Draw tries again.
    if (!state_->ready && !state_->Build(error_))
        return false;
    error_.clear();
    State& s = *state_;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Kept in State because DrawFrontTriangles needs the same eye position later in the frame.
    s.eye = camera.Eye();
    const SceneSnapshot& snapshot = s.gatherer.Gather(s.library, s.eye, s.scenery.leaveOut);
    // Must come before any batch is drawn, since PiecesOf refers to the pages filled here.
    s.instances.Upload(snapshot);

    glViewport(0, 0, width, height);
    glClearColor(kBackgroundColor.r / 255.0f, kBackgroundColor.g / 255.0f, kBackgroundColor.b / 255.0f, 1.0f);
    glClearDepth(1.0);
    // glClear respects the depth mask; were it off, the old depths would survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so of two surfaces at the same depth the one drawn later shows.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);

    if (s.scenery.guides)
        s.DrawLines(camera, aspect, stats_);
    s.StartMeshes(camera, aspect);
    std::size_t firstInstance = 0;
    s.DrawBatches(snapshot.opaque, firstInstance, stats_);
    // Translucent last, back to front, testing depth without writing it.
    // The picture's own alpha stays opaque.
    glEnable(GL_BLEND);
    // Alpha has its own factors. Over an opaque pixel, a source alpha of 0.25 gives 0.25 + 1 *
    // 0.75 = 1, whereas the colour factors would give 0.0625 + 0.75 = 0.8125 and leave the picture
    // partly see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // firstInstance now equals the number of opaque instances, which is where the translucent
    // records begin.
    s.DrawBatches(snapshot.translucent, firstInstance, stats_);
    s.RestoreState();

    // Both caches end their frame only after the last draw, because the batches point at library
    // meshes and the draws use the cached pages.
    s.library.EndFrame();
    s.meshes.EndFrame();
    return true;
}
