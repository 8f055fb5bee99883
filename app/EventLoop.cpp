/*
 * Drives the app's frames. Each pass lets an optional event script queue its due events, then
 * drains the event queue into handlers that turn SDL activity, key, mouse-button, motion,
 * joystick-axis, quit and expose events into UI input. It then drops touches that went idle, and
 * asks the frame clock whether a frame is due; if one is, it animates, feeds tilt, draws and
 * presents. Impl holds all shared state: touch records by finger, the raw and filtered tilt, the
 * activity seen at the last frame and the frame count. Touch and tilt input reach the UI only
 * while the app is active or the settings let it run inactive.
 */
#include "app/EventLoop.h"

#include "app/App.h"
#include "app/EventScript.h"
#include "app/FrameFlags.h"
#include "engine/core/Log.h"
#include "app/TiltFilter.h"
#include "engine/core/AppSettings.h"
#include "engine/core/Thread.h"
#include "engine/audio/BGMusic.h"
#include "engine/graphics/GL.h"
#include "engine/graphics/ReferenceTiles.h"
#include "engine/graphics/RenderState.h"
#include "engine/ui/ITextInputInterface.h"
#include "engine/ui/KeyTranslation.h"
#include "engine/ui/TextInputRegistry.h"
#include "engine/ui/UIManager.h"

#include <vector>

namespace Vexel
{
namespace App
{

namespace GL = Graphics::GL;

// The fixed step handed to Update and Animate on every frame, whatever time really passed between
// frames.
const float EventLoop::kFrameTime = 1.0f / 30.0f;
// The largest distance, in UI units, between a new press and the touch's previous position for the
// press to extend a tap run; see NextTapCount.
const float EventLoop::kTapDistance = 27.0f;

namespace
{
const int kEscapeSymbol = 27;
const int kBackspace = 8;
const int kEnter = 13;
// Scales the signed 16-bit SDL axis value to about -1..1: 16384 becomes 0.5 and -32768 becomes -1.
const float kAxisScale = 32768.0f;
} // namespace

struct EventLoop::Impl
{
    UI::Internal::Events* events;
    UI::Internal::Input* input;
    IFrameHost* host;
    IEventQueue* queue;
    IPassClock* clock;
    EventScript* script = nullptr;

    bool quit = false;
    bool redraw = false;
    std::map<int, TouchRecord> touches; // by SDL finger number
    Vector3 rawTilt;
    TiltFilter tilt;
    FrameClock frameClock;
    // The active state at the previous stepped frame, so FrameFlags can compare it with the
    // current one.
    bool wasActive = true;
    int frameCount = 0;
    // Set at the first drawn frame so the prefetch and the music release happen once.
    bool startupWorkReleased = false;

    Impl(UI::Internal::Events* events, UI::Internal::Input* input, IFrameHost* host, IEventQueue* queue,
         IPassClock* clock)
        : events(events), input(input), host(host), queue(queue), clock(clock)
    {
    }

    // Touch handlers still update their records when this is false, but they deliver nothing to
    // the UI.
    static bool RunsNow() { return IsActive() || GetAppSettings()->runWhileInactive; }

    // Maps surface pixels to UI coordinates by removing the offset of the centred UI area.
    Vector2 ToUI(int x, int y) const { return Vector2(float(x), float(y)) - Offset(); }

    // Centres the UI area in the surface. A 1024x768 surface with an 800x600 UI gives
    // (512,384)-(400,300) = (112,84), so ToUI(112,84) is (0,0). Without a host the surface counts
    // as 0x0.
    Vector2 Offset() const
    {
        const int width = host ? host->GetSurfaceWidth() : 0;
        const int height = host ? host->GetSurfaceHeight() : 0;
        return Vector2(float(width) / 2.0f, float(height) / 2.0f) - UI::UIManager::GetUISize() * 0.5f;
    }

    void OnActiveEvent(SDL_ActiveEvent const& active)
    {
        // Only changes in application activity matter here. A gain other than 0 or 1 does nothing.
        if (active.state != SDL_APPACTIVE)
            return;
        if (active.gain == 0)
            OnDeactivated();
        else if (active.gain == 1)
            OnActivated();
    }

    void OnKeyDown(SDL_KeyboardEvent const& key)
    {
        const int symbol = int(key.keysym.sym);
        // Escape is the back key, and it is raised whether or not a text field has focus.
        if (symbol == kEscapeSymbol)
        {
            Vexel::Log::Verbose("shell", "back key");
            BackKeyPressed.Raise();
            return;
        }
        UI::ITextInputInterface* focused = UI::GetFocusedTextInput();
        if (!focused)
            return;
        const int character = UI::TranslateKey(symbol, int(key.keysym.mod));
        // Only printable characters, backspace and enter reach the focused field; other translated
        // keys are dropped.
        if (IsTextCharacter(character))
            focused->HandleKey(static_cast<unsigned char>(character));
    }

    void OnButtonDown(SDL_MouseButtonEvent const& button, uint32_t now)
    {
        const int finger = button.which;
        auto found = touches.find(finger);
        // A second press on a finger that is already down is ignored, so the UI never sees two
        // downs without an up.
        if (found != touches.end() && found->second.down)
            return;
        const Vector2 position = ToUI(button.x, button.y);
        if (found == touches.end())
        {
            // A new record has no earlier release to count on from.
            found = touches.emplace(finger, TouchRecord(now)).first;
            found->second.point.tapCount = 1;
        }
        else
        {
            // A known finger continues its tap run if it lands near its last position soon after
            // its release.
            found->second.point.tapCount = NextTapCount(found->second, position, now);
        }
        TouchRecord& record = found->second;
        record.point.position = position;
        // Both positions start at the press point, so the first move has a previous step measured
        // from here.
        record.point.previousPosition = position;
        // When this is false, the record keeps its position but stays not down, so later moves and
        // ups for that finger are ignored.
        if (RunsNow())
        {
            Vexel::Log::Verbose("shell", "touch down %d (%g, %g) taps %d", finger, position.x, position.y,
                                record.point.tapCount);
            input->TouchDown(finger, record.point);
            record.down = true;
            record.lastActivity = now;
        }
    }

    void OnMotion(SDL_MouseMotionEvent const& motion, uint32_t now)
    {
        auto found = touches.find(motion.which);
        if (found == touches.end() || !found->second.down)
            return;
        TouchRecord& record = found->second;
        // The old position is shifted before it is overwritten, so the UI can read this move's
        // delta.
        record.point.previousPosition = record.point.position;
        record.point.position = ToUI(motion.x, motion.y);
        if (RunsNow())
        {
            Vexel::Log::Verbose("shell", "touch move %d (%g, %g)", int(motion.which), record.point.position.x,
                                record.point.position.y);
            input->TouchMove(motion.which, record.point);
            record.lastActivity = now;
        }
    }

    void OnButtonUp(SDL_MouseButtonEvent const& button, uint32_t now)
    {
        auto found = touches.find(button.which);
        if (found == touches.end() || !found->second.down)
            return;
        TouchRecord& record = found->second;
        // The release time is stamped even when nothing is delivered. If the up is not delivered,
        // the record stays down and DropStaleTouches ends it later.
        record.releaseTime = now;
        // This leaves previousPosition at the last point before release, which NextTapCount
        // measures the next press against.
        record.point.previousPosition = record.point.position;
        record.point.position = ToUI(button.x, button.y);
        if (RunsNow())
        {
            Vexel::Log::Verbose("shell", "touch up %d (%g, %g)", int(button.which), record.point.position.x,
                                record.point.position.y);
            input->TouchUp(button.which, record.point);
            record.down = false;
        }
    }

    void OnAxis(SDL_JoyAxisEvent const& axis)
    {
        Vexel::Log::Verbose("shell", "axis %d %d", int(axis.axis), int(axis.value));
        const float value = float(axis.value) / kAxisScale;
        // y is stored negated; axes other than 0, 1 and 2 are ignored.
        if (axis.axis == 0)
            rawTilt.x = value;
        else if (axis.axis == 1)
            rawTilt.y = -value;
        else if (axis.axis == 2)
            rawTilt.z = value;
    }

    void DrawFrame()
    {
        // The UI updates by the fixed step before it draws, however long the frame actually took.
        events->Update(kFrameTime);
        const int width = host->GetSurfaceWidth();
        const int height = host->GetSurfaceHeight();
        // The viewport covers the whole surface on every frame, following any size change the host
        // reports.
        GL::Viewport(0, 0, width, height);
        GL::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
        GL::Enable(GL_TEXTURE_2D);
        // Whatever the frame left behind, the cache and GL agree again.
        Graphics::RenderState::SetBlendEnabled(false);
        Graphics::RenderState::SetBlendEnabled(true);
        Graphics::RenderState::SetBlendMode(Graphics::BlendMode::Additive);
        Graphics::RenderState::SetBlendMode(Graphics::BlendMode::Alpha);
        // Origin at the screen centre, y down.
        const float halfWidth = float(width / 2);
        const float halfHeight = float(height / 2);
        GL::MatrixMode(GL_PROJECTION);
        GL::LoadIdentity();
        // The halves come from integer halving: a 1025-pixel width gives a half of 512, so the
        // horizontal range is -512..512.
        GL::Orthof(-halfWidth, halfWidth, halfHeight, -halfHeight, -1.0f, 1.0f);
        GL::MatrixMode(GL_MODELVIEW);
        GL::LoadIdentity();
        events->Draw();
        // Modelview is reset after the UI's draw, so the next user of the GL state starts from
        // identity.
        GL::MatrixMode(GL_MODELVIEW);
        GL::LoadIdentity();
        host->Present(frameCount);
    }
};

EventLoop::EventLoop(UI::Internal::Events* events, UI::Internal::Input* input, IFrameHost* host,
                     IEventQueue* queue, IPassClock* clock)
    : impl(new Impl(events, input, host, queue, clock))
{
}

EventLoop::~EventLoop()
{
    delete impl;
}

void EventLoop::SetEventScript(EventScript* script)
{
    // The script is not owned by the loop; null turns scripted events off.
    impl->script = script;
}

void EventLoop::Run()
{
    // Passes repeat, with a 1 ms sleep between them, until an SDL_QUIT is handled. Whether a pass
    // draws is up to the frame clock.
    while (!impl->quit)
    {
        RunPass();
        Threading::Thread::Sleep(1);
    }
}

void EventLoop::RunPass()
{
    // Cleared each pass, so only an expose seen in this pass forces a redraw.
    impl->redraw = false;
    impl->clock->BeginPass();
    if (impl->script)
        impl->script->PushDue(impl->frameCount + 1, *impl->queue);
    SDL_Event event;
    while (impl->queue->Poll(&event))
        HandleEvent(event, impl->clock->Milliseconds());
    // Stale touches are dropped after the events, so a touch refreshed in this pass survives.
    DropStaleTouches(impl->clock->Milliseconds());
    StepFrame(impl->redraw);
}

void EventLoop::HandleEvent(SDL_Event const& event, uint32_t now)
{
    switch (event.type)
    {
    case SDL_ACTIVEEVENT:
        impl->OnActiveEvent(event.active);
        break;
    case SDL_KEYDOWN:
        impl->OnKeyDown(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        impl->OnButtonDown(event.button, now);
        break;
    case SDL_MOUSEMOTION:
        impl->OnMotion(event.motion, now);
        break;
    case SDL_MOUSEBUTTONUP:
        impl->OnButtonUp(event.button, now);
        break;
    case SDL_JOYAXISMOTION:
        impl->OnAxis(event.jaxis);
        break;
    case SDL_QUIT:
        Vexel::Log::Verbose("shell", "quit");
        impl->quit = true;
        break;
    case SDL_VIDEOEXPOSE:
        impl->redraw = true;
        break;
    default:
        break;
    }
}

void EventLoop::DropStaleTouches(uint32_t now)
{
    std::vector<int> stale;
    for (auto const& entry : impl->touches)
    {
        TouchRecord const& record = entry.second;
        // Unsigned subtraction keeps ages right across a clock wrap: now 5 and lastActivity
        // 4294967291 give an age of 10. A record goes when it has been idle too long, or when it
        // is released and its release is old.
        if (uint32_t(now - record.lastActivity) > kIdleTouchTimeout ||
            (!record.down && uint32_t(now - record.releaseTime) > kReleasedTouchTimeout))
            stale.push_back(entry.first);
    }
    // Erasing happens in a second loop, so the map is not changed while it is being iterated.
    for (int finger : stale)
    {
        auto found = impl->touches.find(finger);
        if (found->second.down)
        {
            // Delivered whatever the active state: the UI must not keep a
            // touch that will never end.
            Vexel::Log::Verbose("shell", "touch up %d (stale)", finger);
            impl->input->TouchUp(finger, found->second.point);
        }
        impl->touches.erase(found);
    }
}

bool EventLoop::StepFrame(bool redraw)
{
    return StepFrame(redraw, impl->clock->Microseconds());
}

bool EventLoop::StepFrame(bool redraw, uint32_t now)
{
    // When no frame is due, nothing advances, not even the frame count.
    if (!impl->frameClock.Advance(now, redraw))
        return false;
    ++impl->frameCount;

    const bool active = IsActive();
    const bool runWhileInactive = GetAppSettings()->runWhileInactive;
    // The flags are computed from the activity at the last stepped frame and the activity now.
    // wasActive is updated on every stepped frame.
    const FrameFlags flags = FrameFlags::From(impl->wasActive, active, runWhileInactive);
    impl->wasActive = active;

    if (flags.activateFrame)
        impl->events->Animate(kFrameTime);

    // The filter advances on every frame, active or not, so its state keeps following the raw
    // tilt.
    const Vector3 filtered = impl->tilt.Advance(impl->rawTilt);
    // x and y turn with the UI rotation; z is passed on unrotated.
    const Vector2 turned = Vector2(filtered.x, filtered.y).Rotate(UI::UIManager::GetRotation());
    if (active || runWhileInactive)
        impl->input->Tilt(Vector3(turned.x, turned.y, filtered.z));

    if (flags.draw)
    {
        impl->DrawFrame();
        if (impl->frameCount == 1)
            Vexel::Log::Verbose("shell", "first frame drawn");
        if (!impl->startupWorkReleased)
        {
            // What the first frame did not need starts now, while the player
            // looks at it: the other atlases' decodes and the music's loading.
            impl->startupWorkReleased = true;
            Graphics::PrefetchReferenceTextures();
            Audio::BGMusicHold(false);
        }
        // Scripts count frames, not seconds: a slow build draws fewer.
        Vexel::Log::Verbose("shell", "frame %d drawn", impl->frameCount);
    }
    // activateFrame animates before tilt and drawing, and animate after them. Both run in one
    // frame if FrameFlags sets both.
    if (flags.animate)
        impl->events->Animate(kFrameTime);
    return true;
}

Vector2 EventLoop::ScreenToUIOffset() const
{
    return impl->Offset();
}

bool EventLoop::IsQuitRequested() const
{
    return impl->quit;
}

bool EventLoop::IsRedrawRequested() const
{
    return impl->redraw;
}

std::map<int, TouchRecord> const& EventLoop::GetTouches() const
{
    // The reference stays valid for the loop's life, but its contents change with each pass.
    return impl->touches;
}

Vector3 EventLoop::GetRawTilt() const
{
    return impl->rawTilt;
}

Vector3 EventLoop::GetFilteredTilt() const
{
    return impl->tilt.GetFiltered();
}

FrameClock const& EventLoop::GetFrameClock() const
{
    return impl->frameClock;
}

int EventLoop::GetFrameCount() const
{
    return impl->frameCount;
}

int EventLoop::NextTapCount(TouchRecord const& record, Vector2 const& position, uint32_t now)
{
    // The new press is measured from previousPosition, which OnButtonUp left at the last point
    // before release. Released after (100,100) and pressed at (110,120), the distance is 22.4 <
    // 27, so the press counts as near.
    const bool near = (position - record.point.previousPosition).Length() < kTapDistance;
    // This uses a wrapping subtraction as in DropStaleTouches; the interval is inclusive.
    const bool soon = uint32_t(now - record.releaseTime) <= kTapInterval;
    // Any miss on distance or time restarts the run at 1.
    return near && soon ? record.point.tapCount + 1 : 1;
}

bool EventLoop::IsTextCharacter(int character)
{
    // Accepts ASCII 32 to 127 plus backspace and enter.
    return (character >= 32 && character <= 127) || character == kBackspace || character == kEnter;
}

} // namespace App
} // namespace Vexel
