/*
 * Makes an OpenGL context current on the calling thread, either headless on a surfaceless EGL
 * display with a pbuffer or windowed through SDL 1.2, and loads the GL seam's function table from
 * it. Impl holds the size, the kind, the EGL handles and the version and renderer strings;
 * ReleaseEgl is the single teardown for EGL handles, used on every EGL failure and by the
 * destructor. Windowed creation starts SDL video first, then tries the desktop and ES 1.1 paths in
 * an order set by COBALT_KEEP_GL or by the desktop context's renderer, falling back between them.
 * Every path ends in FinishSetup, which pins the driver, loads entry points and records the
 * strings.
 */
#include "engine/display/GLContext.h"
#include "engine/core/Log.h"
#include "engine/display/GLPathChoice.h"
#include "engine/display/PlatformEvents.h"

#include "engine/graphics/GL.h"
#include "engine/graphics/RenderState.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

namespace Vexel
{
namespace Platform
{

namespace GL = Graphics::GL;

class GLContext::Impl
{
public:
    GLContextKind::Enum kind = GLContextKind::Headless;
    int width = 0;
    int height = 0;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    // True only when InitSdlVideo started the video subsystem itself; failed creation and the
    // destructor quit SDL video only then.
    bool ownsSdlVideo = false;
    // Both strings are copied in FinishSetup and stay empty when GL returns null; CreateWindowed
    // reads renderer to choose its path.
    std::string version;
    std::string renderer;

    void ReleaseEgl()
    {
        // A desktop-only context never sets display, so this is a no-op for it; the handles are
        // reset at the end, so a second call does nothing either.
        if (display == EGL_NO_DISPLAY)
            return;
        // Unbinds first so the context and surface are not current while they are destroyed.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        eglTerminate(display);
        display = EGL_NO_DISPLAY;
        surface = EGL_NO_SURFACE;
        context = EGL_NO_CONTEXT;
    }
};

namespace
{
// With the 200 ms x attempt delay in InitSdlVideo, five failures wait 200 + 400 + 600 + 800 + 1000
// = 3000 ms in total.
const int kVideoInitAttempts = 5;

// ES 1.1 entry points: from libGLESv1_CM itself, else from EGL.
void* GetEsProc(const char* name)
{
    // Opened once, on the first call, and kept for the process; when the library is absent every
    // name is looked up through eglGetProcAddress.
    static void* library = dlopen("libGLESv1_CM.so.1", RTLD_NOW | RTLD_LOCAL);
    void* address = library ? dlsym(library, name) : nullptr;
    if (!address)
        address = reinterpret_cast<void*>(eglGetProcAddress(name));
    return address;
}

void* GetDesktopProc(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// dl_iterate_phdr callback: returning 0 continues over every loaded object. RTLD_NOLOAD only takes
// a reference to a "_dri.so" already loaded, and RTLD_NODELETE keeps it mapped after its last
// dlclose.
int PinDriverModule(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    if (name != nullptr && std::strstr(name, "_dri.so") != nullptr)
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Keeps the loaded Mesa driver in memory until the process ends. It keeps
// allocations that only its own globals point to; unloading it when the
// display is terminated would orphan them, and leak checks at exit would
// blame us for the driver's bookkeeping.
void PinDriverModules()
{
    dl_iterate_phdr(&PinDriverModule, nullptr);
}

// Makes the seam's table current and brings the state we rely on in line.
bool FinishSetup(GLContext::Impl& impl, GL::Backend::Enum backend)
{
    // Runs on every path once a context is current, so the driver modules loaded by then are the
    // ones pinned.
    PinDriverModules();
    // Desktop GL resolves through SDL_GL_GetProcAddress, ES 1.1 through GetEsProc; on failure the
    // caller releases the context.
    const bool loaded = backend == GL::Backend::Desktop ? GL::LoadFunctions(&GetDesktopProc, backend)
                                                        : GL::LoadFunctions(&GetEsProc, backend);
    if (!loaded)
        return false;
    // Rows of 1- and 3-byte pixels are not padded to 4 bytes.
    GL::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new context starts with GL's default state, so the cache is brought back to its start
    // values to match.
    Graphics::RenderState::ResetCache();
    const GLubyte* version = GL::GetString(GL_VERSION);
    impl.version = version ? reinterpret_cast<const char*>(version) : "";
    const GLubyte* renderer = GL::GetString(GL_RENDERER);
    impl.renderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
    return true;
}

// Asks for one config with 8 bits per RGBA channel, ES rendering and the given surface type
// (window or pbuffer); false when eglChooseConfig fails or matches none.
bool ChooseEsConfig(EGLDisplay display, EGLint surfaceBit, EGLConfig& config)
{
    const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceBit, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                 EGL_RED_SIZE,     8,          EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,    8,          EGL_ALPHA_SIZE,      8,
                                 EGL_NONE};
    EGLint count = 0;
    return eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE && count > 0;
}

EGLContext CreateEsContext(EGLDisplay display, EGLConfig config)
{
    // Client version 1 requests an ES 1.x context, shared with no other context.
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

// Connecting to an X server fails now and then on a fresh Xvfb: try again.
bool InitSdlVideo(bool& owns)
{
    // Stays false when video was already initialised elsewhere, so this context never quits it.
    owns = false;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // A refused X connection must fail and be retried, not fall back to a
    // terminal driver without GL.
    PrepareVideoDriver();
    for (int attempt = 1; attempt <= kVideoInitAttempts; ++attempt)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            owns = true;
            return true;
        }
        Vexel::Log::Error("display", "SDL video initialisation failed (%s), attempt %d of %d", SDL_GetError(),
                          attempt, kVideoInitAttempts);
        SDL_Delay(200 * attempt);
    }
    return false;
}

bool CreateWindowEs1(GLContext::Impl& impl)
{
    // Without SDL_OPENGL this is a plain window; EGL draws into its X11 window. After a desktop
    // attempt, SDL replaces the desktop window here.
    if (!SDL_SetVideoMode(impl.width, impl.height, 0, 0))
    {
        Vexel::Log::Error("display", "SDL_SetVideoMode failed: %s", SDL_GetError());
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // SDL_GetWMInfo returns 1 on success; any other subsystem has no X window for
    // eglCreateWindowSurface.
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
    {
        Vexel::Log::Error("display", "no X11 window to draw into");
        return false;
    }
    // The EGL display is made from SDL's own Xlib connection.
    impl.display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(info.info.x11.display));
    EGLint major = 0;
    EGLint minor = 0;
    EGLConfig config = nullptr;
    // Each step runs only when the previous succeeded, so eglGetError reports the first one that
    // failed.
    if (impl.display == EGL_NO_DISPLAY || eglInitialize(impl.display, &major, &minor) != EGL_TRUE ||
        eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE || !ChooseEsConfig(impl.display, EGL_WINDOW_BIT, config))
    {
        Vexel::Log::Error("display", "no EGL OpenGL ES 1.1 configuration for the window (0x%X)",
                          unsigned(eglGetError()));
        impl.ReleaseEgl();
        return false;
    }
    // Both are created before the check; ReleaseEgl destroys whichever exists.
    impl.surface = eglCreateWindowSurface(impl.display, config,
                                          static_cast<EGLNativeWindowType>(info.info.x11.window), nullptr);
    impl.context = CreateEsContext(impl.display, config);
    if (impl.surface == EGL_NO_SURFACE || impl.context == EGL_NO_CONTEXT ||
        eglMakeCurrent(impl.display, impl.surface, impl.surface, impl.context) != EGL_TRUE)
    {
        Vexel::Log::Error("display", "EGL window context failed (0x%X)", unsigned(eglGetError()));
        impl.ReleaseEgl();
        return false;
    }
    impl.kind = GLContextKind::WindowEs1;
    if (!FinishSetup(impl, GL::Backend::OpenGLES1))
    {
        impl.ReleaseEgl();
        return false;
    }
    return true;
}

bool CreateWindowDesktop(GLContext::Impl& impl)
{
    // Set before SDL_SetVideoMode, which reads them when it creates the GL context.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    if (!SDL_SetVideoMode(impl.width, impl.height, 0, SDL_OPENGL))
    {
        Vexel::Log::Error("display", "SDL_SetVideoMode with SDL_OPENGL failed: %s", SDL_GetError());
        return false;
    }
    impl.kind = GLContextKind::WindowDesktop;
    // No EGL here: a later ReleaseEgl sees EGL_NO_DISPLAY and does nothing.
    return FinishSetup(impl, GL::Backend::Desktop);
}
} // namespace

GLContext::GLContext(Impl* impl) : impl(impl) {}

GLContext* GLContext::CreateHeadless(int width, int height)
{
    // Zero or negative sizes are rejected before any EGL call.
    if (width < 1 || height < 1)
    {
        Vexel::Log::Error("display", "a pbuffer needs a positive size, not %d x %d", width, height);
        return nullptr;
    }
    Impl* impl = new Impl();
    impl->kind = GLContextKind::Headless;
    impl->width = width;
    impl->height = height;
    // Looked up at run time; when the extension entry point is missing, display stays
    // EGL_NO_DISPLAY and the check below fails.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
        impl->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    EGLConfig config = nullptr;
    if (impl->display == EGL_NO_DISPLAY || eglInitialize(impl->display, &major, &minor) != EGL_TRUE ||
        eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE || !ChooseEsConfig(impl->display, EGL_PBUFFER_BIT, config))
    {
        Vexel::Log::Error("display", "no surfaceless EGL display with OpenGL ES 1.1 (0x%X)",
                          unsigned(eglGetError()));
        impl->ReleaseEgl();
        delete impl;
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    impl->surface = eglCreatePbufferSurface(impl->display, config, surfaceAttributes);
    impl->context = CreateEsContext(impl->display, config);
    // FinishSetup sits in the same condition so its failure also releases EGL and frees impl.
    if (impl->surface == EGL_NO_SURFACE || impl->context == EGL_NO_CONTEXT ||
        eglMakeCurrent(impl->display, impl->surface, impl->surface, impl->context) != EGL_TRUE ||
        !FinishSetup(*impl, GL::Backend::OpenGLES1))
    {
        Vexel::Log::Error("display", "pbuffer context failed (0x%X)", unsigned(eglGetError()));
        impl->ReleaseEgl();
        delete impl;
        return nullptr;
    }
    return new GLContext(impl);
}

GLContext* GLContext::CreateWindowed(int width, int height)
{
    const char* forcedValue = std::getenv("COBALT_KEEP_GL");
    const GLPathOverride::Enum forced = ParseGLPathOverride(forcedValue);
    // Only a non-empty unknown value warns; the match is case-sensitive, so "ES1" reads as Unset
    // and warns, while unset or empty stays silent.
    if (forced == GLPathOverride::Unset && forcedValue != nullptr && *forcedValue != '\0')
        Vexel::Log::Warning(
            "display", "COBALT_KEEP_GL=%s is neither es1 nor desktop; choosing by the renderer", forcedValue);
    Impl* impl = new Impl();
    impl->width = width;
    impl->height = height;
    if (!InitSdlVideo(impl->ownsSdlVideo))
    {
        Vexel::Log::Error("display", "no video: %s", SDL_GetError());
        delete impl;
        return nullptr;
    }
    bool made = false;
    const char* why = "";
    // A forced path has no fallback: its failure ends creation.
    if (forced == GLPathOverride::Es1)
    {
        made = CreateWindowEs1(*impl);
        why = "COBALT_KEEP_GL=es1";
    }
    else if (forced == GLPathOverride::Desktop)
    {
        made = CreateWindowDesktop(*impl);
        why = "COBALT_KEEP_GL=desktop";
    }
    else if (CreateWindowDesktop(*impl))
    {
        // The desktop context is made first: on the software renderers that
        // machines without a GPU have, it is the one to keep.
        made = ChooseGLPath(forced, impl->renderer.c_str()) == GLPath::Desktop;
        why = "a software renderer, whose EGL window frames would cross the X socket";
        if (!made)
        {
            // A hardware renderer: ES 1.1 on a window of its own (SDL makes a
            // new one when SDL_OPENGL goes), else back to the desktop context.
            GL::UseNullBackend();
            made = CreateWindowEs1(*impl);
            why = "a hardware renderer";
            if (!made)
            {
                Vexel::Log::Warning("display", "no OpenGL ES 1.1 through EGL; back to desktop GL");
                // Sets the video mode again with SDL_OPENGL, making a fresh desktop context.
                made = CreateWindowDesktop(*impl);
                why = "no OpenGL ES 1.1 through EGL";
            }
        }
    }
    else
    {
        Vexel::Log::Warning("display", "no desktop GL context; trying OpenGL ES 1.1 through EGL");
        made = CreateWindowEs1(*impl);
        why = "no desktop GL context";
    }
    // The failing path has already released its EGL handles; SDL video is quit only when this call
    // started it.
    if (!made)
    {
        if (impl->ownsSdlVideo)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        delete impl;
        return nullptr;
    }
    Vexel::Log::Info("display", "%s on %s (%s)",
                     impl->kind == GLContextKind::WindowEs1 ? "OpenGL ES 1.1 through EGL" : "desktop GL",
                     impl->renderer.c_str(), why);
    return new GLContext(impl);
}

GLContext::~GLContext()
{
    // The seam goes to its null table first so no GL call reaches a released context.
    GL::UseNullBackend();
    impl->ReleaseEgl();
    // A headless context never starts SDL video.
    if (impl->kind != GLContextKind::Headless && impl->ownsSdlVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    delete impl;
}

void GLContext::SwapBuffers()
{
    // A headless context matches neither branch and swaps nothing.
    if (impl->kind == GLContextKind::WindowEs1)
        eglSwapBuffers(impl->display, impl->surface);
    else if (impl->kind == GLContextKind::WindowDesktop)
        SDL_GL_SwapBuffers();
}

GLContextKind::Enum GLContext::GetKind() const
{
    return impl->kind;
}

int GLContext::GetWidth() const
{
    return impl->width;
}

int GLContext::GetHeight() const
{
    return impl->height;
}

const char* GLContext::GetVersion() const
{
    // The pointer stays valid as long as this GLContext.
    return impl->version.c_str();
}

} // namespace Platform
} // namespace Vexel
