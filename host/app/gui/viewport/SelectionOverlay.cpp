/*
 * Draws two batches of coloured vertices with one shader program and one vertex buffer: the
 * outline in world space, then the move handle in pixel space over it. The GL objects are made by
 * the first Draw that has something to show, and again after ReleaseGL. A non-zero program_ stands
 * for all three objects, so Build and ReleaseGL must keep them in step.
 */
#include "SelectionOverlay.h"

#include "GlApi.h"
#include "MoveHandle.h"
#include "OverlayGeometry.h"
#include "ShaderProgram.h"

#include <QMatrix4x4>

#include <cstddef>
#include <vector>

namespace edgui {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uTransform;
out vec4 vColor;
void main()
{
    gl_Position = uTransform * vec4(aPosition, 1.0);
    vColor = aColor;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const void* ByteOffset(std::size_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

} // namespace

bool SelectionOverlay::Build()
{
    program_ = BuildProgram(kVertexShader, kFragmentShader, error_);
    if (program_ == 0)
        return false;
    transform_ = glGetUniformLocation(program_, "uTransform");
    glGenVertexArrays(1, &array_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(array_);
    // Bound before the attribute pointers are set, because each pointer records the buffer bound
    // at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), ByteOffset(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(1);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                          ByteOffset(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void SelectionOverlay::ReleaseGL()
{
    if (program_ == 0)
        return;
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &array_);
    glDeleteProgram(program_);
    program_ = array_ = buffer_ = 0;
}

bool SelectionOverlay::Draw(tsxHANDLE selected, int hotAxis, const Camera& camera, QSize logical, QSize device)
{
    // An empty size has to leave here: the aspect below divides by the logical height.
    if (selected == 0 || !tsxhost::IsLive(selected) || logical.isEmpty())
        return true;
    if (program_ == 0 && !Build())
        return false;
    const std::vector<OverlayVertex> outline = OutlineLines(selected);
    const std::vector<OverlayVertex> handle =
        HandleTriangles(HandleFor(selected, camera, logical), camera, logical, hotAxis);

    glViewport(0, 0, device.width(), device.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glBindVertexArray(array_);
    // The vertex array does not restore this binding, and glBufferData writes to whatever buffer
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const float aspect = float(logical.width()) / float(logical.height());
    auto drawBatch = [&](const std::vector<OverlayVertex>& vertices, const QMatrix4x4& transform, GLenum mode) {
        if (vertices.empty())
            return;
        glUniformMatrix4fv(transform_, 1, GL_FALSE, transform.constData());
        // Each batch replaces the whole store, so the handle can reuse the buffer straight after
        // the outline's draw call.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(OverlayVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, GLsizei(vertices.size()));
    };
    drawBatch(outline, camera.ViewProjection(aspect), GL_LINES);
    QMatrix4x4 pixels;
    // Passing the height as bottom makes y run down: at 800 by 600, (0,0) lands top left and
    // (800,600) bottom right. The units are logical pixels while glViewport takes device pixels,
    // so the handle keeps its widget size at any pixel ratio.
    pixels.ortho(0.0f, float(logical.width()), float(logical.height()), 0.0f, -1.0f, 1.0f);
    drawBatch(handle, pixels, GL_TRIANGLES);

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    glEnable(GL_DEPTH_TEST);
    return true;
}

} // namespace edgui
