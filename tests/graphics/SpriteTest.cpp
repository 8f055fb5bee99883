/*
 * Checks how a Sprite takes its texture, size, origin and region from a TileInfo, when its setters
 * raise the changed flag, and when SetTile raises TextureChanged. It also checks that the
 * Destroyed event is raised when a sprite is destroyed. The fixture uploads two atlases and cuts
 * three tiles: two from atlasA and one from atlasB. A Listener subscribes member callbacks to a
 * sprite's events, counts them and keeps the last old and new texture.
 */
#include "engine/graphics/Sprite.h"

#include "engine/graphics/BlendMode.h"
#include "tests/graphics/BatchTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Vexel::Graphics;
using Vexel::Graphics::Sprites::Sprite;
using Vexel::Graphics::Sprites::SpriteState;

namespace
{

// Counts the events of one sprite.
struct Listener
{
    // Starts at zero and counts every TextureChanged call, including repeats.
    int textureChanges = 0;
    Texture lastOld, lastNew;
    int destroyed = 0;

    // Keeps only the latest pair, so after several changes lastOld and lastNew describe the last
    // one.
    void OnTextureChanged(Sprite*, Texture const& oldTexture, Texture const& newTexture)
    {
        ++textureChanges;
        lastOld = oldTexture;
        lastNew = newTexture;
    }
    void OnDestroyed(Sprite*) { ++destroyed; }

    // Subscribes with this, so the Listener must be alive whenever the sprite raises an event.
    void Watch(Sprite& sprite)
    {
        sprite.TextureChanged().Subscribe(
            Vexel::Action<Sprite*, Texture const&, Texture const&>(this, &Listener::OnTextureChanged));
        sprite.Destroyed().Subscribe(Vexel::Action<Sprite*>(this, &Listener::OnDestroyed));
    }
};

class SpriteTest : public ::testing::Test
{
protected:
    // The tiles keep pointers to atlasA and atlasB. The atlases are declared before the tiles, so
    // they are already built when those pointers are taken.
    SpriteTest()
        : atlasA(BatchTest::UploadedTexture(51)), atlasB(BatchTest::UploadedTexture(52)),
          tileA(&atlasA, 1, Vector2(16, 8), Vexel::Rectangle(0, 0, 0.5f, 0.5f)),
          tileA2(&atlasA, 2, Vector2(16, 8), Vexel::Rectangle(0.5f, 0, 0.5f, 0.5f)),
          tileB(&atlasB, 3, Vector2(4, 4), Vexel::Rectangle(0, 0.5f, 0.25f, 0.25f))
    {
    }

    Texture atlasA, atlasB;
    TileInfo tileA, tileA2, tileB;
};

TEST_F(SpriteTest, ConstructorsTakeSizeAndRegionFromTheTile)
{
    // The origin (5, 3) is half of the given size (10, 6), and the region is copied from tileA.uv.
    Sprite bySize(tileA, Vector2(1, 2), Vector2(10, 6), Color(1, 2, 3, 4), 0.25f, BlendMode::Additive);
    EXPECT_EQ(bySize.GetOrigin(), Vector2(5, 3));
    EXPECT_EQ(bySize.GetRegion(), tileA.uv);
    EXPECT_EQ(bySize.GetRotation(), 0.25f);
    EXPECT_EQ(bySize.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(bySize.GetBlendMode(), BlendMode::Additive);
    EXPECT_EQ(bySize.GetTexture(), atlasA);
    // With no size given, the size is the tile's own, (16, 8).
    Sprite byTile(tileA, Vector2(1, 2), Color(), 0, BlendMode::Alpha);
    EXPECT_EQ(byTile.GetSize(), Vector2(16, 8));
    // Position (3, 4) comes from the state, and the size is expected to be (10, 12) rather than
    // the 5 and 6 passed in.
    SpriteState state(Vexel::Rectangle(0, 0, 1, 1), 3, 4, 5, 6, 0.5f, Color());
    Sprite byState(tileB, state, BlendMode::Multiplicative);
    EXPECT_EQ(byState.GetPosition(), Vector2(3, 4));
    EXPECT_EQ(byState.GetSize(), Vector2(10, 12));
    EXPECT_EQ(byState.GetTile(), &tileB);
}

TEST_F(SpriteTest, SettersChangeOnlyOnADifferentValue)
{
    Sprite sprite(tileA, Vector2(1, 2), Color(), 0, BlendMode::Alpha);
    struct Case
    {
        const char* name;
        std::function<void(Sprite&)> same;
        std::function<void(Sprite&)> different;
    };
    // All the cases run in turn on one sprite, so each "same" lambda reads the current value
    // instead of hard-coding it. Only position uses a literal, (1, 2), because nothing earlier
    // changes it.
    const Case cases[] = {
        {"position", [](Sprite& s) { s.SetPosition(Vector2(1, 2)); },
         [](Sprite& s) { s.SetPosition(Vector2(1, 3)); }},
        {"size", [](Sprite& s) { s.SetSize(s.GetSize()); }, [](Sprite& s) { s.SetSize(Vector2(10, 6)); }},
        {"origin", [](Sprite& s) { s.SetOrigin(s.GetOrigin()); },
         [](Sprite& s) { s.SetOrigin(Vector2(2, 2)); }},
        {"rotation", [](Sprite& s) { s.SetRotation(s.GetRotation()); },
         [](Sprite& s) { s.SetRotation(1.0f); }},
        {"region", [](Sprite& s) { s.SetRegion(s.GetRegion()); },
         [](Sprite& s) { s.SetRegion(Vexel::Rectangle(0, 0, 1, 1)); }},
        {"color", [](Sprite& s) { s.SetColor(s.GetColor()); },
         [](Sprite& s) { s.SetColor(Color(0, 0, 0, 0)); }},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing the flag first makes IsChanged reflect only this case's two calls.
        sprite.ClearChanged();
        c.same(sprite);
        EXPECT_FALSE(sprite.IsChanged());
        c.different(sprite);
        EXPECT_TRUE(sprite.IsChanged());
    }
    sprite.SetSize(Vector2(10, 6));
    EXPECT_EQ(sprite.GetSize(), Vector2(10, 6));
    // The whole state is taken without comparison.
    sprite.ClearChanged();
    // SetState always marks the sprite changed, even when it is given its own unchanged state.
    sprite.SetState(sprite.GetState());
    EXPECT_TRUE(sprite.IsChanged());
}

TEST_F(SpriteTest, SetTileOnTheSameTextureWithoutRegionChangesOnlyTheTile)
{
    Sprite sprite(tileA, Vector2(1, 2), Color(), 0, BlendMode::Alpha);
    Listener listener;
    listener.Watch(sprite);
    sprite.ClearChanged();
    // tileA2 is on the same atlas and the region is not taken, so only the tile pointer moves: the
    // event and the changed flag stay untouched.
    sprite.SetTile(tileA2, false);
    EXPECT_EQ(sprite.GetTile(), &tileA2);
    EXPECT_EQ(sprite.GetRegion(), tileA.uv);
    EXPECT_EQ(listener.textureChanges, 0);
    EXPECT_FALSE(sprite.IsChanged());
    // With the region taken.
    sprite.SetTile(tileA, true);
    EXPECT_EQ(sprite.GetRegion(), tileA.uv);
    sprite.SetTile(tileA2, true);
    EXPECT_EQ(sprite.GetRegion(), tileA2.uv);
    EXPECT_TRUE(sprite.IsChanged());
    EXPECT_EQ(listener.textureChanges, 0);
}

TEST_F(SpriteTest, SetTileOnAnotherTextureRaisesTextureChangedOnce)
{
    Sprite sprite(tileA, Vector2(1, 2), Color(), 0, BlendMode::Alpha);
    Listener listener;
    listener.Watch(sprite);
    // The atlas differs, so one TextureChanged fires with atlasA as old and atlasB as new. The
    // region is kept because false was passed.
    sprite.SetTile(tileB, false);
    sprite.SetTile(tileB, true); // the same tile: nothing at all
    EXPECT_EQ(listener.textureChanges, 1);
    EXPECT_EQ(listener.lastOld, atlasA);
    EXPECT_EQ(listener.lastNew, atlasB);
    EXPECT_EQ(sprite.GetTexture(), atlasB);
    EXPECT_EQ(sprite.GetRegion(), tileA.uv);
}

TEST_F(SpriteTest, DestructionRaisesDestroyed)
{
    Listener listener;
    {
        // The sprite dies at the closing brace while the listener is still alive to count
        // Destroyed.
        Sprite sprite(tileA, Vector2(1, 2), Color(), 0, BlendMode::Alpha);
        listener.Watch(sprite);
    }
    EXPECT_EQ(listener.destroyed, 1);
}

} // namespace
