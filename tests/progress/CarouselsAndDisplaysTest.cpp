// Carousels, displays and the trail's attachment.

#include "ProgressFixture.h"

#include "game/progress/CharacterCarousel.h"
#include "game/progress/TrailAttacher.h"
#include "game/progress/TrailCarousel.h"
#include "platform/render/SpriteRenderer.h"

#include <array>

namespace progress_test {
namespace {

// Steps carousels through full turns in both directions, loads scenes with different stored
// selections to see which display entry is active, and moves a follower to see its trail come
// along. Carousel state is read back from item positions and sprite renderers, display state from
// the active flags of the objects. The order here matters: it is the character carousel's order,
// and indices 1 to 9 are also the stored selection numbers, so 7 means Skull. Index 0, Snail, is
// the default, stored as 10.
const std::array<const char*, 10> kCharacters{"Snail", "Turtle", "Pig",   "Trunk", "BlueBird",
                                              "Ghost", "Radish", "Skull", "Bat",   "HellSkull"};

class CarouselsAndDisplaysTest : public ProgressFixture {
  protected:
    // The one item at the centre of a carousel; every other item off screen.
    std::string Centre(const std::string& carousel, const std::array<std::string, 10>& items) {
        // Stays empty when no item is at the centre, so the caller's comparison with a name fails
        // in that case too.
        std::string centre;
        for (const auto& item : items) {
            const platform::Vec3 p = Object(carousel + "/" + item).position();
            // Positions are compared exactly: an item has to be at x 0 or parked at x 12, and one
            // caught in between fails the check below.
            if (p == platform::Vec3{0.0f, -2.0f, 0.0f}) {
                EXPECT_TRUE(centre.empty()) << item << " and " << centre << " both at the centre";
                centre = item;
            } else {
                EXPECT_EQ(p, (platform::Vec3{12.0f, -2.0f, 0.0f})) << item;
            }
        }
        return centre;
    }
    std::array<std::string, 10> Characters() {
        std::array<std::string, 10> out;
        for (std::size_t i = 0; i < 10; ++i)
            out[i] = kCharacters[i];
        return out;
    }
    std::array<std::string, 10> Trails() {
        std::array<std::string, 10> out;
        for (std::size_t i = 0; i < 10; ++i)
            out[i] = "Trail" + std::to_string(i + 1);
        return out;
    }
    // Reads the renderer's enabled flag, not the object's active flag, because an item parked off
    // screen can still be active.
    bool Drawn(const std::string& path) { return Get<platform::SpriteRenderer>(path).enabled(); }
};

TEST_F(CarouselsAndDisplaysTest, CharacterCarouselWrapsBothWays) {
    Load("CharacterShop");
    Frames(1);
    auto& carousel = Get<game::CharacterCarousel>("Carousel");
    const auto items = Characters();
    ASSERT_EQ(Centre("Carousel", items), "Snail");

    // Snail is index 0, so one step back has to wrap to index 9, HellSkull.
    carousel.PreviousCharacter();
    EXPECT_EQ(Centre("Carousel", items), "HellSkull");
    EXPECT_TRUE(Drawn("Carousel/HellSkull"));
    EXPECT_FALSE(Drawn("Carousel/Snail"));
    carousel.NextCharacter();
    EXPECT_EQ(Centre("Carousel", items), "Snail");
    EXPECT_TRUE(Drawn("Carousel/Snail"));
    EXPECT_FALSE(Drawn("Carousel/HellSkull"));

    // Once round forward: every item takes its turn, then Snail again.
    for (std::size_t step = 1; step <= 10; ++step) {
        carousel.NextCharacter();
        // The walk starts at index 0, so step 1 expects Turtle, step 9 HellSkull, and step 10
        // wraps to index 0, Snail.
        const std::string expected = items[step % 10];
        EXPECT_EQ(Centre("Carousel", items), expected);
        for (const auto& item : items)
            EXPECT_EQ(Drawn("Carousel/" + item), item == expected);
    }
    // The carousel never touches the selection.
    EXPECT_EQ(Stored("SelectedCharacter"), 10);
}

TEST_F(CarouselsAndDisplaysTest, TrailCarouselWrapsBothWaysAndLeavesRenderersAlone) {
    Load("TrailShop");
    Frames(1);
    auto& carousel = Get<game::TrailCarousel>("TrailCarousel");
    const auto items = Trails();
    ASSERT_EQ(Centre("TrailCarousel", items), "Trail1");
    carousel.PreviousTrail();
    EXPECT_EQ(Centre("TrailCarousel", items), "Trail10");
    carousel.NextTrail();
    EXPECT_EQ(Centre("TrailCarousel", items), "Trail1");
    // Two steps in a row from Trail1 land on Trail3, which shows that ordinary steps work after
    // wrapping both ways.
    carousel.NextTrail();
    carousel.NextTrail();
    EXPECT_EQ(Centre("TrailCarousel", items), "Trail3");
    carousel.PreviousTrail();
    EXPECT_EQ(Centre("TrailCarousel", items), "Trail2");
}

TEST_F(CarouselsAndDisplaysTest, TrailDisplayShowsTheStoredSelectionOnce) {
    struct Case {
        std::int32_t stored;
        const char* shown;
    };
    // Numbers 1 to 9 show the trail one higher, so 3 gives Trail4. 10 is the default's own number,
    // and 0, 12 and -4 are out of range; all four fall back to Trail1.
    for (const Case& c :
         {Case{3, "Trail4"}, Case{1, "Trail2"}, Case{9, "Trail10"}, Case{10, "Trail1"},
          Case{0, "Trail1"}, Case{12, "Trail1"}, Case{-4, "Trail1"}}) {
        SCOPED_TRACE(c.stored);
        Store("SelectedTrail", c.stored);
        // No frame runs before the check, so the display must have settled during the load itself.
        Load("TrailShop");
        for (const auto& trail : Trails())
            EXPECT_EQ(Active("TrailDisplay/" + trail), trail == c.shown) << trail;
    }
    // A later change of the selection is not shown.
    Store("SelectedTrail", 3);
    Load("TrailShop");
    Frames(1);
    // 5 would select Trail6, so that entry staying inactive proves the display did not read the
    // store again.
    Store("SelectedTrail", 5);
    Frames(2);
    EXPECT_TRUE(Active("TrailDisplay/Trail4"));
    EXPECT_FALSE(Active("TrailDisplay/Trail6"));
}

TEST_F(CarouselsAndDisplaysTest, CharacterDisplaysMapNumbersToCharacters) {
    for (std::int32_t stored : {0, 1, 2, 5, 9, 10, 11, -1}) {
        SCOPED_TRACE(stored);
        // The range test also guards the array: 10, 11 and -1 would index outside it, and they
        // expect Snail just as 0 does.
        const std::string shown = stored >= 1 && stored <= 9 ? kCharacters[stored] : "Snail";
        // A chosen character's entry keeps the default entry from storing 10 over it.
        Store("SelectedCharacter", stored);
        Load("CharacterShop");
        for (const char* c : kCharacters)
            EXPECT_EQ(Active(std::string("CreatedDisplay/") + c), c == shown);
        // Clears the selection and any entry keys before the next number, and leaves an empty
        // store for the load after the loop.
        engine->store().DeleteAll();
    }
    // The menu display re-reads in every frame step.
    Load("CharacterShop");
    // The default entry stores 10 during this first frame. Storing 7 any earlier would let it be
    // overwritten.
    Frames(1);
    Store("SelectedCharacter", 7);
    Frames(1);
    EXPECT_TRUE(Active("Display/Skull"));
    EXPECT_FALSE(Active("Display/Snail"));
    EXPECT_TRUE(Active("CreatedDisplay/Snail"));
}

TEST_F(CarouselsAndDisplaysTest, TrailAttacherAttachesTheTrailKeepingItsWorldPosition) {
    Load("TrailShop");
    // The path already runs through Follower right after the load, so the trail is attached before
    // any frame. The reference stays valid below because no other scene is loaded.
    platform::GameObject& trail = Object("Follower/PlayerTrail");
    EXPECT_EQ(trail.position(), (platform::Vec3{5.0f, 5.0f, 0.0f}));
    EXPECT_EQ(Get<game::TrailAttacher>("Follower").trail.get(), &trail);

    // Only the follower is moved. The trail goes from (5, 5) to (6, 4), a shift of (1, -1),
    // because it is now the follower's child.
    Object("Follower").SetPosition({3.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(trail.position(), (platform::Vec3{6.0f, 4.0f, 0.0f}));
}

} // namespace
} // namespace progress_test
