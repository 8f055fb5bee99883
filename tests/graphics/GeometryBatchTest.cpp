/*
 * Tests the transient and persistent geometry batches by drawing strip pieces through a recording
 * GL layer, then checking the filtered call trace and the x value of every vertex each indexed
 * draw reached. StripPiece writes a strip whose x values identify each vertex. It records in a
 * Probe how often its generator ran and whether any call came after the piece was destroyed. The
 * fixture resets the render-state cache before each test. DrawnXs pairs each glDrawElements with
 * the vertex pointer set before it, so expectations can name exactly which vertices were drawn and
 * in what order.
 */
#include "engine/graphics/GeometryBatch.h"

#include "engine/graphics/GL.h"
#include "engine/graphics/RenderState.h"
#include "tests/graphics/BatchTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Vexel::Graphics;
using namespace Vexel::Graphics::Geometry;

// The namespace and the piece class share a name: one alias for the class.
typedef Vexel::Graphics::Geometry::Geometry<Vexel::Graphics::Geometry::VertexP2T2C> Piece;

namespace
{

// What a test piece's generator saw; outlives the piece.
struct Probe
{
    // Counts every generator call; the tests use it to tell a kept result (one call over many
    // frames) from one asked for again on every frame.
    int calls = 0;
    // Calls that arrive after the destructor set dead; every test expects zero, so a batch must
    // never run a destroyed piece's generator.
    int callsAfterDeath = 0;
    bool dead = false;
};

// A strip of n vertices at x = x0, x0 + 1, ... copied from its own source
// array (freed with the piece, so a call after death reads freed memory).
class StripPiece : public Piece
{
public:
    // Vertex i sits at x = x0 + i with y alternating 0 and 1, so x alone identifies a vertex in
    // DrawnXs; StripPiece(4, 10, ...) gives x values 10, 11, 12, 13.
    StripPiece(int n, float x0, Texture const& texture, int blendMode, Probe* probe,
               GenerationResponse::Enum response = GenerationResponse::Keep, int indexCount = 0)
        : Piece(n, indexCount, texture, blendMode), source(n), probe(probe), response(response)
    {
        for (int i = 0; i < n; ++i)
            source[i] = VertexP2T2C(x0 + float(i), float(i % 2), 0.0f, 0.0f, Color());
        // The generator calls Generate on this object, while the Probe belongs to the caller and
        // is what still records a call made after deletion.
        SetGenerator(Generator(this, &StripPiece::Generate));
    }
    // Marking the probe here lets Generate count calls that come after destruction.
    ~StripPiece() override { probe->dead = true; }

    GenerationResponse::Enum Generate(GenerationData<VertexP2T2C>& data)
    {
        ++probe->calls;
        if (probe->dead)
            ++probe->callsAfterDeath;
        // Writes lowerTo vertices when it is set, otherwise as many as the batch offered in
        // *data.vertexCount; writing the smaller count back is what the lowering test checks the
        // batch honours.
        const int n = lowerTo >= 0 ? lowerTo : *data.vertexCount;
        for (int i = 0; i < n; ++i)
            data.vertices[i] = source[i];
        *data.vertexCount = n;
        // Indices are written only when the batch supplies an index array; the default i % n
        // repeats the strip, and an explicit indexPattern must hold at least *data.indexCount
        // entries.
        if (data.indices)
        {
            for (int i = 0; i < *data.indexCount; ++i)
                data.indices[i] = uint16_t(indexPattern.empty() ? i % n : indexPattern[i]);
        }
        // The fixed answer decides, as the tests show, whether the result is kept across frames
        // (Keep), asked for again next time (Generated) or leaves nothing to draw (None).
        return response;
    }

    std::vector<VertexP2T2C> source;
    Probe* probe;
    GenerationResponse::Enum response;
    // -1 means no lowering; a test sets it to write fewer vertices than the capacity.
    int lowerTo = -1;
    // Empty means the default i % n pattern.
    std::vector<int> indexPattern;
};

class GeometryBatchTest : public ::testing::Test
{
protected:
    // The textures are created with 61 and 62, the values the traces below expect in their bind
    // lines.
    GeometryBatchTest() : texA(BatchTest::UploadedTexture(61)), texB(BatchTest::UploadedTexture(62)) {}

    // Clears the cached render state so every test's trace starts from the same state.
    void SetUp() override { RenderState::ResetCache(); }

    std::vector<std::string> Draws()
    {
        // Keeps only the indexed draws and the glDrawArrays lines, the two ways a piece reaches GL
        // here.
        return BatchTest::Filter(BatchTest::Trace(recorder), {"draw", "arrays"});
    }

    // x of every vertex that each glDrawElements drew.
    std::vector<std::vector<float>> DrawnXs()
    {
        std::vector<std::vector<float>> out;
        // The vertex pointer in force at a draw is the last one set before it; a draw with no
        // pointer before it is skipped.
        const GL::Call* pointer = nullptr;
        for (auto const& call : recorder.GetCalls())
        {
            if (call.name == "glVertexPointer")
                pointer = &call;
            if (call.name == "glDrawElements" && pointer)
            {
                out.emplace_back();
                for (auto const& v : BatchTest::DrawnVertices(*pointer, call))
                    out.back().push_back(v.x);
            }
        }
        return out;
    }

    GL::Recorder recorder;
    Texture texA, texB;
    Probe probe;
};

// Ten 4-vertex strips with the same texture and blend mode merge into one indexed draw: each piece
// adds its 4 vertices plus 2 joining indices, 10 × 6 = 60.
TEST_F(GeometryBatchTest, TenPiecesOfOneTextureAndBlendAreOneDrawCall)
{
    TransientBatch batch;
    std::vector<std::unique_ptr<StripPiece>> pieces;
    for (int i = 0; i < 10; ++i)
    {
        pieces.emplace_back(new StripPiece(4, float(10 * i), texA, BlendMode::Alpha, &probe));
        batch.Add(pieces.back().get());
    }
    batch.Draw();
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 60"});
    // Strips joined by degenerate indices: the join repeats the last vertex
    // of the piece before and the first of the next.
    auto xs = DrawnXs().at(0);
    // The first piece has no piece before it, so both of its joining slots repeat vertex 0, giving
    // 0, 0 ahead of its own 0, 1, 2, 3.
    EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + 12),
              (std::vector<float>{0, 0, 0, 1, 2, 3, 3, 10, 10, 11, 12, 13}));
}

// 65 three-vertex runs alternating texture cannot merge, so each is its own draw of 3 + 2 = 5
// indices; by the test's name, the sixty-fifth run no longer fits the first batch.
TEST_F(GeometryBatchTest, TheSixtyFifthRunMovesToASecondImmediateBatch)
{
    TransientBatch batch;
    std::vector<std::unique_ptr<StripPiece>> pieces;
    for (int i = 0; i < 65; ++i)
    {
        pieces.emplace_back(new StripPiece(3, float(i), i % 2 ? texB : texA, BlendMode::Alpha, &probe));
        batch.Add(pieces.back().get());
    }
    batch.Draw();
    auto trace = BatchTest::Filter(BatchTest::Trace(recorder), {"draw", "bind"});
    // The trace opens with a bind of whichever texture compares lower; when that is texA it
    // already serves run 0, so run 0 adds no bind of its own.
    std::vector<std::string> expected{texA < texB ? "bind 61" : "bind 62"};
    for (int i = 0; i < 65; ++i)
    {
        if (i > 0 || !(texA < texB))
            expected.push_back(i % 2 ? "bind 62" : "bind 61");
        expected.push_back("draw 5");
    }
    EXPECT_EQ(trace, expected);
    // Drawn in the order added, the last from the second batch's buffer.
    auto xs = DrawnXs();
    ASSERT_EQ(xs.size(), 65u);
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(xs[i].back(), float(i + 2)) << i;
    auto pointers = BatchTest::CallsNamed(recorder, "glVertexPointer");
    // The fourth argument of glVertexPointer is the data pointer; different addresses show the
    // last run was drawn from another buffer.
    EXPECT_NE(pointers.front().ints[3], pointers.back().ints[3]);
}

// A 300-vertex piece is not copied into the shared buffer: it goes out with glDrawArrays after the
// batch, while the small pieces on either side still merge into one draw of 5 + 5 = 10.
TEST_F(GeometryBatchTest, AThreeHundredVertexStripIsHeldAndDrawnAfterItsBatch)
{
    TransientBatch batch;
    StripPiece before(3, 0, texA, BlendMode::Alpha, &probe), big(300, 1000, texB, 1, &probe),
        after(3, 10, texA, 1, &probe);
    batch.Add(&before);
    batch.Add(&big);
    batch.Add(&after);
    batch.Draw();
    auto trace = BatchTest::Filter(BatchTest::Trace(recorder), {"draw", "arrays", "bind"});
    std::vector<std::string> expected{texA < texB ? "bind 61" : "bind 62"};
    // When texB compares lower, the opening bind is texB, so texA has to be bound before the
    // merged draw.
    if (!(texA < texB))
        expected.push_back("bind 61");
    for (std::string line : {"draw 10", "bind 62", "arrays 0 300"})
        expected.push_back(line);
    EXPECT_EQ(trace, expected);
    // Released at the draw: the next frame has nothing.
    recorder.Clear();
    batch.Draw();
    EXPECT_TRUE(recorder.GetCalls().empty());
}

// Each case deletes the piece between Add and Draw. The single generator call happens before the
// delete, so the result is taken at Add, and Draw must still show it once.
TEST_F(GeometryBatchTest, APieceDestroyedAfterAddIsStillDrawnOnce)
{
    struct Case
    {
        const char* name;
        int vertices;
        GenerationResponse::Enum response;
        std::string draw;
    };
    // A small piece is copied into the batch buffer; a 300-vertex piece is held and drawn alone,
    // whether its generator answered Keep or Generated.
    const Case cases[] = {
        {"copied small piece", 3, GenerationResponse::Generated, "draw 5"},
        {"held piece, result kept", 300, GenerationResponse::Keep, "arrays 0 300"},
        {"held piece, asks again", 300, GenerationResponse::Generated, "arrays 0 300"},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        Probe local;
        TransientBatch batch;
        StripPiece* piece = new StripPiece(c.vertices, 0, texA, BlendMode::Alpha, &local, c.response);
        batch.Add(piece);
        delete piece;
        batch.Draw();
        EXPECT_EQ(Draws(), std::vector<std::string>{c.draw});
        EXPECT_EQ(local.callsAfterDeath, 0);
        EXPECT_EQ(local.calls, 1);
    }
}

// Resize after Add makes the held result stale, and the deleted piece cannot regenerate it, so
// nothing is drawn and its generator is not called again.
TEST_F(GeometryBatchTest, AHeldPieceResizedAndThenDestroyedDrawsNothing)
{
    TransientBatch batch;
    StripPiece* piece = new StripPiece(300, 0, texA, BlendMode::Alpha, &probe);
    batch.Add(piece);
    piece->Resize(200, 0); // its held result is stale now
    delete piece;
    batch.Draw();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(probe.callsAfterDeath, 0);
}

TEST_F(GeometryBatchTest, AGeneratorAnsweringZeroLeavesNothingBehind)
{
    TransientBatch batch;
    StripPiece first(3, 0, texA, BlendMode::Alpha, &probe),
        nothing(8, 100, texA, 1, &probe, GenerationResponse::None), last(3, 10, texA, 1, &probe);
    batch.Add(&first);
    batch.Add(&nothing);
    batch.Add(&last);
    batch.Draw();
    // The empty piece sends the layer on to a fresh batch, where the last
    // piece starts a buffer of its own; no slot of the empty one is drawn.
    ASSERT_EQ(Draws(), (std::vector<std::string>{"draw 5", "draw 5"}));
    // Both lists begin with the first vertex three times, the pattern a piece gets when it starts
    // a buffer.
    EXPECT_EQ(DrawnXs(), (std::vector<std::vector<float>>{{0, 0, 0, 1, 2}, {10, 10, 10, 11, 12}}));
}

// The capacity was 10 but the generator wrote 4, so the draw is (4 + 2) + (3 + 2) = 11, and the
// next piece joins right after x = 3.
TEST_F(GeometryBatchTest, AGeneratorLoweringItsCountDrawsOnlyWhatItWrote)
{
    TransientBatch batch;
    StripPiece lowered(10, 0, texA, BlendMode::Alpha, &probe), last(3, 50, texA, 1, &probe);
    lowered.lowerTo = 4;
    batch.Add(&lowered);
    batch.Add(&last);
    batch.Draw();
    ASSERT_EQ(Draws(), std::vector<std::string>{"draw 11"});
    EXPECT_EQ(DrawnXs().at(0), (std::vector<float>{0, 0, 0, 1, 2, 3, 3, 50, 50, 51, 52}));
    // The lowered count stays on the piece itself.
    EXPECT_EQ(lowered.GetVertexCount(), 4);
}

// An empty batch issues no GL call at all, not even to set or restore the blend mode.
TEST_F(GeometryBatchTest, DrawWithoutAddMakesNoCallAndKeepsTheBlendMode)
{
    TransientBatch batch;
    RenderState::SetBlendMode(BlendMode::Additive);
    recorder.Clear();
    batch.Draw();
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_EQ(RenderState::GetBlendMode(), BlendMode::Additive);
}

// Going from the additive piece to the opaque one (blend mode 0) turns blending off; after the
// draws the batch turns it back on and puts back the alpha mode that was current before Draw.
TEST_F(GeometryBatchTest, DrawRestoresTheBlendModeItFound)
{
    TransientBatch batch;
    StripPiece additive(3, 0, texA, BlendMode::Additive, &probe), opaque(3, 0, texA, 0, &probe);
    batch.Add(&additive);
    batch.Add(&opaque);
    batch.Draw();
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"blend", "draw", "enable", "disable"}),
              (std::vector<std::string>{"blend 770 1", "draw 5", "disable 3042", "blend 1 0", "draw 5",
                                        "enable 3042", "blend 770 771"}));
    EXPECT_EQ(RenderState::GetBlendMode(), BlendMode::Alpha);
}

// A Keep answer is reused across frames. Resize invalidates it even with the same counts. A
// Generated answer is asked for on every frame.
TEST_F(GeometryBatchTest, AKeptResultIsGeneratedOnceUntilResize)
{
    TransientBatch batch;
    StripPiece piece(4, 0, texA, BlendMode::Alpha, &probe);
    for (int frame = 0; frame < 3; ++frame)
    {
        batch.Add(&piece);
        batch.Draw();
    }
    EXPECT_EQ(probe.calls, 1);
    piece.Resize(4, 0);
    batch.Add(&piece);
    batch.Draw();
    EXPECT_EQ(probe.calls, 2);
    // One draw per frame: three before Resize and one after.
    EXPECT_EQ(Draws().size(), 4u);

    Probe again;
    StripPiece asking(4, 0, texA, BlendMode::Alpha, &again, GenerationResponse::Generated);
    for (int frame = 0; frame < 3; ++frame)
    {
        batch.Add(&asking);
        batch.Draw();
    }
    EXPECT_EQ(again.calls, 3);
}

// Two vertices are too few for either a batch or DrawTo, and the generator is not even asked.
TEST_F(GeometryBatchTest, APieceOfTwoVerticesIsNeverDrawn)
{
    TransientBatch batch;
    StripPiece two(2, 0, texA, BlendMode::Alpha, &probe);
    batch.Add(&two);
    batch.Draw();
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(probe.calls, 0);
    two.DrawTo();
    EXPECT_TRUE(Draws().empty());
}

// The quad's vertices land after the first piece's three, so its indices 1, 2, 0, 3 become 4, 5,
// 3, 6: x 21, 22, 20, 23. The join repeats x 2 and then the quad's first indexed vertex, 21, for 5
// + 6 = 11 indices.
TEST_F(GeometryBatchTest, IndexedPiecesAreOffsetToWhereTheirVerticesLand)
{
    TransientBatch batch;
    StripPiece first(3, 0, texA, BlendMode::Alpha, &probe);
    StripPiece quad(4, 20, texA, BlendMode::Alpha, &probe, GenerationResponse::Keep, 4);
    quad.indexPattern = {1, 2, 0, 3};
    batch.Add(&first);
    batch.Add(&quad);
    batch.Draw();
    ASSERT_EQ(Draws(), std::vector<std::string>{"draw 11"});
    EXPECT_EQ(DrawnXs().at(0), (std::vector<float>{0, 0, 0, 1, 2, 2, 21, 21, 22, 20, 23}));
}

// Index 9 lies past the 4 vertices, so the piece is drawn neither in a batch nor on its own.
TEST_F(GeometryBatchTest, AnIndexPastItsVerticesIsRefused)
{
    TransientBatch batch;
    StripPiece bad(4, 0, texA, BlendMode::Alpha, &probe, GenerationResponse::Keep, 4);
    bad.indexPattern = {0, 1, 2, 9};
    batch.Add(&bad);
    batch.Draw();
    bad.DrawTo();
    EXPECT_TRUE(Draws().empty());
}

// Clone(false) generates once and gives the copy its own vertex array with the same values.
// Clone(true) then moves the result, leaving the source ungenerated with no vertices, without
// calling the generator again.
TEST_F(GeometryBatchTest, CloneStealsOrCopiesTheResult)
{
    StripPiece piece(4, 5, texB, BlendMode::Additive, &probe);
    std::unique_ptr<Piece> copy(piece.Clone(false));
    EXPECT_EQ(probe.calls, 1);
    ASSERT_TRUE(copy->IsGenerated());
    EXPECT_EQ(copy->GetVertices()[3].x, 8.0f);
    EXPECT_EQ(copy->GetTexture(), texB);
    EXPECT_EQ(copy->GetBlendMode(), BlendMode::Additive);
    ASSERT_TRUE(piece.IsGenerated());
    EXPECT_EQ(piece.GetVertices()[3].x, 8.0f);
    EXPECT_NE(piece.GetVertices(), copy->GetVertices());

    std::unique_ptr<Piece> stolen(piece.Clone(true));
    EXPECT_EQ(stolen->GetVertices()[0].x, 5.0f);
    EXPECT_FALSE(piece.IsGenerated());
    EXPECT_EQ(piece.GetVertices(), nullptr);
    EXPECT_EQ(probe.calls, 1);

    // A clone of a piece whose generator answers None reports 1 vertex and 0 indices, keeps the
    // blend mode and draws nothing.
    Probe none;
    StripPiece nothing(4, 0, texA, BlendMode::Multiplicative, &none, GenerationResponse::None);
    std::unique_ptr<Piece> empty(nothing.Clone(true));
    EXPECT_EQ(empty->GetVertexCount(), 1);
    EXPECT_EQ(empty->GetIndexCount(), 0);
    EXPECT_EQ(empty->GetBlendMode(), BlendMode::Multiplicative);
    empty->DrawTo();
    EXPECT_TRUE(Draws().empty());
}

// Both batches are destroyed while their pieces live, the transient one still holding a piece it
// never drew; neither may leave a subscriber on the pieces' events.
TEST_F(GeometryBatchTest, BatchesOutlivedByTheirPiecesLeaveNoSubscription)
{
    StripPiece big(300, 0, texA, BlendMode::Alpha, &probe), small(3, 0, texA, 1, &probe);
    {
        TransientBatch transient;
        transient.Add(&big); // held, never drawn
        PersistentBatch persistent;
        persistent.Add(&small, 0);
    }
    EXPECT_EQ(big.Destroyed().SubscriberCount(), 0u);
    EXPECT_EQ(small.Destroyed().SubscriberCount(), 0u);
    EXPECT_EQ(small.TextureChanged().SubscriberCount(), 0u);
}

class GeometryPersistentBatchTest : public GeometryBatchTest
{
};

// Layers draw in ascending order and pieces within a layer in the order they were added, so b
// (layer -2) precedes a and c (layer 3). Adding c again to the same layer returns false. Three
// generator calls over two frames show the results were kept.
TEST_F(GeometryPersistentBatchTest, DrawsLayersInOrderAndKeepsPiecesAcrossFrames)
{
    PersistentBatch batch;
    StripPiece a(3, 0, texA, BlendMode::Alpha, &probe), b(3, 10, texA, 1, &probe), c(3, 20, texA, 1, &probe);
    EXPECT_TRUE(batch.Add(&a, 3));
    EXPECT_TRUE(batch.Add(&b, -2));
    EXPECT_TRUE(batch.Add(&c, 3));
    EXPECT_FALSE(batch.Add(&c, 3));
    for (int frame = 0; frame < 2; ++frame)
    {
        recorder.Clear();
        batch.Draw();
        ASSERT_EQ(Draws(), std::vector<std::string>{"draw 15"});
        EXPECT_EQ(DrawnXs().at(0),
                  (std::vector<float>{10, 10, 10, 11, 12, 12, 0, 0, 1, 2, 2, 20, 20, 21, 22}));
    }
    EXPECT_EQ(probe.calls, 3);
    EXPECT_TRUE(batch.Add(&b, 4)); // moves to the end
    EXPECT_TRUE(batch.Remove(&a));
    EXPECT_FALSE(batch.Remove(&a));
    EXPECT_FALSE(batch.Contains(&a));
    EXPECT_TRUE(batch.Contains(&b));
    recorder.Clear();
    batch.Draw();
    // Layer 3 now holds only c, and b sits in layer 4: c's 20, 20, 20, 21, 22, then the join 22,
    // 10 and b's strip.
    EXPECT_EQ(DrawnXs().at(0), (std::vector<float>{20, 20, 20, 21, 22, 22, 10, 10, 11, 12}));
}

// Deleting a piece takes it out of the batch, and SetTexture on a remaining piece is followed, so
// the one draw binds texB; once the last piece is removed, Draw makes no GL call.
TEST_F(GeometryPersistentBatchTest, DestroyedPiecesLeaveAndTextureChangesAreFollowed)
{
    PersistentBatch batch;
    StripPiece kept(3, 0, texA, BlendMode::Alpha, &probe);
    StripPiece* gone = new StripPiece(3, 10, texA, BlendMode::Alpha, &probe);
    batch.Add(&kept, 0);
    batch.Add(gone, 0);
    delete gone;
    kept.SetTexture(texB);
    batch.Draw();
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"bind", "draw"}),
              (std::vector<std::string>{"bind 62", "draw 5"}));
    batch.Remove(&kept);
    recorder.Clear();
    batch.Draw();
    EXPECT_TRUE(recorder.GetCalls().empty());
}

// Draw with a batch transform pushes one matrix around everything and one per layer;
// GetLayerTransform answers Transform2D::None for a layer never set.
TEST_F(GeometryPersistentBatchTest, LayerTransformsWrapTheirLayers)
{
    PersistentBatch batch;
    StripPiece a(3, 0, texA, BlendMode::Alpha, &probe), b(3, 10, texA, 1, &probe);
    batch.Add(&a, 0);
    batch.Add(&b, 1);
    batch.SetLayerTransform(1, Transform2D(Vector2(7, 8), Vector2(2, 2)));
    EXPECT_EQ(batch.GetLayerTransform(1), Transform2D(Vector2(7, 8), Vector2(2, 2)));
    EXPECT_EQ(batch.GetLayerTransform(5), Transform2D::None);
    batch.Draw(Vector2(1, 1), Vector2(1, 1));
    // Batch transform, layer 0 (identity), then layer 1 in its place.
    EXPECT_EQ(BatchTest::Filter(BatchTest::Trace(recorder), {"push", "pop", "draw"}),
              (std::vector<std::string>{"push", "push", "draw 5", "pop", "push", "draw 5", "pop", "pop"}));
    auto mults = BatchTest::CallsNamed(recorder, "glMultMatrixf");
    ASSERT_EQ(mults.size(), 3u);
    // The third multiply belongs to layer 1; OpenGL matrices are column-major, so element 12 is
    // the x translation 7 and element 0 the x scale 2.
    EXPECT_EQ(mults[2].floats[12], 7.0f);
    EXPECT_EQ(mults[2].floats[0], 2.0f);
}

// Unlike the transient batch, the persistent one draws the oversized piece in its place between
// the two small ones, and each small one becomes its own draw of 5.
TEST_F(GeometryPersistentBatchTest, APieceLargerThanTheSharedBufferIsDrawnOnItsOwn)
{
    PersistentBatch batch;
    StripPiece small(3, 0, texA, BlendMode::Alpha, &probe), huge(3000, 0, texA, 1, &probe),
        tail(3, 5, texA, 1, &probe);
    batch.Add(&small, 0);
    batch.Add(&huge, 0);
    batch.Add(&tail, 0);
    batch.Draw();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw 5", "arrays 0 3000", "draw 5"}));
}

} // namespace
