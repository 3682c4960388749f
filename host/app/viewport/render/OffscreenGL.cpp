/*
 * Opens an EGL display and context without a window or surface, attaches a colour and a
 * depth-stencil renderbuffer to a framebuffer object, and lets a ViewportRenderer draw into it.
 * Construction runs Open and then CreateFramebuffer, and the context is kept only if both succeed,
 * so a held context is a complete one. Drawing first makes that context current; Render then reads
 * the pixels back and flips them into a QImage. Failures travel up as false with their text in
 * error_.
 */
#include "OffscreenGL.h"

#include "GlApi.h"
#include "ViewportRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// eglGetError reports on the thread's latest EGL call and resets the code, so this must run
// straight after the call that failed.
std::string EglErrorText(const char* what)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// Matches whole names in a space-separated list, since a bare strstr would also accept a longer
// name that merely contains this one. A null list, which eglQueryString returns on failure, counts
// as not having the extension.
bool HasExtension(const char* list, const char* name)
{
    if (list == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        // The test for the start of the list comes first, so at[-1] is never read before the
        // string.
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

EGLDisplay SurfacelessDisplay(std::string& error)
{
    // Asked without a display, EGL lists its client extensions, the ones that can be used before
    // any display exists.
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
        error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    using GetPlatformDisplay = EGLDisplay (*)(EGLenum, void*, const EGLint*);
    auto get = reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplay"));
    // The core and EXT functions declare different attribute list types; one pointer type serves
    // for both here because the list passed is null.
    if (get == nullptr)
        get = reinterpret_cast<GetPlatformDisplay>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get == nullptr) {
        error = "EGL has neither eglGetPlatformDisplay nor eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    const EGLDisplay display = get(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        error = EglErrorText("eglGetPlatformDisplay(surfaceless)");
    return display;
}

} // namespace

// Owns the EGL context and the GL objects made in it. The initial values mean "not made yet",
// which lets the destructor clean up after a failure at any step.
struct OffscreenGL::Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;

    bool Open(std::string& error);
    bool CreateFramebuffer(int width, int height, std::string& error);
    bool MakeCurrent(std::string& error);
    ~Context();
};

bool OffscreenGL::Context::Open(std::string& error)
{
    display = SurfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY)
        return false;
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        error = EglErrorText("eglInitialize");
        display = EGL_NO_DISPLAY;
        return false;
    }
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        error = "EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
        return false;
    }
    // The bound API is per thread and starts as OpenGL ES, so eglCreateContext would not make a
    // desktop context without this.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        error = EglErrorText("eglBindAPI(OpenGL)");
        return false;
    }
    // The attribute lists read as name, value pairs.
    // clang-format off
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
    if (eglChooseConfig(display, configAttributes, &config, 1, &found) != EGL_TRUE || found < 1) {
        error = "EGL has no configuration for desktop OpenGL";
        return false;
    }
    // clang-format off
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // clang-format on
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = EglErrorText("eglCreateContext(OpenGL 3.3 core)");
        return false;
    }
    // The framebuffer does not exist yet, so this only makes the context current, which
    // CreateFramebuffer's GL calls need.
    return MakeCurrent(error);
}

bool OffscreenGL::Context::MakeCurrent(std::string& error)
{
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        error = EglErrorText("eglMakeCurrent");
        return false;
    }
    // With no surface there is no default framebuffer to draw to, so the object has to be bound.
    // It is still 0 while Open runs.
    if (framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

bool OffscreenGL::Context::CreateFramebuffer(int width, int height, std::string& error)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Checked before allocating, because glRenderbufferStorage rejects a larger size with only a
    // GL error and no message.
    if (width > largest || height > largest) {
        error = "the picture is larger than the OpenGL implementation can draw";
        return false;
    }
    glGenRenderbuffers(1, &colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return false;
    }
    return true;
}

OffscreenGL::Context::~Context()
{
    // GL deletes act on the current context, so this one is made current first; zero names from a
    // half-finished setup are ignored. It is then released, since EGL puts off destroying a
    // context that is still current.
    if (context != EGL_NO_CONTEXT && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colorBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (context != EGL_NO_CONTEXT)
        eglDestroyContext(display, context);
    // The display stays initialised: EGL hands every caller the same one,
    // and terminating it would pull it from under other offscreen contexts.
}

OffscreenGL::OffscreenGL(int width, int height) : width_(width), height_(height)
{
    if (width <= 0 || height <= 0) {
        Fail("the picture size must be positive");
        return;
    }
    // Held locally until both steps succeed, so context_ is never a partly built one. The failing
    // step has already put its reason in error_.
    auto context = std::make_unique<Context>();
    if (!context->Open(error_) || !context->CreateFramebuffer(width, height, error_))
        return; // the half-made context is torn down here
    context_ = std::move(context);
}

OffscreenGL::~OffscreenGL() = default;

bool OffscreenGL::IsValid() const
{
    return context_ != nullptr;
}

bool OffscreenGL::Fail(const std::string& message)
{
    error_ = message;
    return false;
}

bool OffscreenGL::MakeCurrent()
{
    // Repeats the constructor's reason when there is one, so a late caller still learns why there
    // is no context.
    if (!context_)
        return Fail(error_.empty() ? "no offscreen context" : error_);
    return context_->MakeCurrent(error_);
}

bool OffscreenGL::Draw(ViewportRenderer& renderer, const Camera& camera)
{
    if (!MakeCurrent())
        return false;
    if (!renderer.Draw(camera, width_, height_))
        return Fail(renderer.Error());
    // Blocks until the GPU has completed the frame, so a caller timing Draw measures the whole
    // work and not just its submission.
    glFinish();
    return true;
}

QImage OffscreenGL::Render(ViewportRenderer& renderer, const Camera& camera)
{
    if (!Draw(renderer, camera))
        return {};
    // Widened before multiplying, so a big picture's byte count does not overflow int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // No padding between rows, so row r starts at exactly r * rowBytes, which the flip below
    // counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    QImage image(width_, height_, QImage::Format_RGBA8888);
    // Only the pixel bytes of a row are copied, and scanLine finds each target row by the image's
    // own stride. With height 3, picture row 0 takes GL row 2 and row 2 takes GL row 0.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    // OpenGL's rows run bottom to top; a picture's top to bottom.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + rowBytes * static_cast<std::size_t>(height_ - 1 - y), rowBytes);
    return image;
}
