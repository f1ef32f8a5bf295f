#include "fake_runtime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Shown = FakeRuntime::ShownBox;

TEST(FakeRuntime, RecordsBoxesInOrderAndAnswersFromTheScript)
{
    FakeRuntime rt;
    rt.msgAnswers = {Box::Retry};
    rt.inputAnswers = {u"14", u""};

    EXPECT_EQ(rt.MsgBox(u"eins", Box::RetryCancel + Box::Exclamation, u"T1"), Box::Retry);
    EXPECT_EQ(rt.InputBox(u"zwei", u"T2", u"12"), u"14");
    // Script empty: Retry/Cancel answers Cancel, an OK box answers OK.
    EXPECT_EQ(rt.MsgBox(u"drei", Box::RetryCancel + Box::Exclamation, u"T1"), Box::Cancel);
    EXPECT_EQ(rt.MsgBox(u"vier", Box::OkOnly, u"T4"), Box::Ok);
    EXPECT_EQ(rt.InputBox(u"f\u00FCnf", u"T5", u""), u"");

    ASSERT_EQ(rt.boxes.size(), 5u);
    const Shown& first = rt.boxes[0];
    EXPECT_EQ(first.kind, Shown::Message);
    EXPECT_EQ(first.prompt, u"eins");
    EXPECT_EQ(first.title, u"T1");
    EXPECT_EQ(first.buttons, 53);
    const Shown& second = rt.boxes[1];
    EXPECT_EQ(second.kind, Shown::Input);
    EXPECT_EQ(second.prompt, u"zwei");
    EXPECT_EQ(second.title, u"T2");
    EXPECT_EQ(second.defaultText, u"12");
    EXPECT_EQ(rt.boxes[2].prompt, u"drei");
    EXPECT_EQ(rt.boxes[3].buttons, 0);
    EXPECT_EQ(rt.boxes[4].kind, Shown::Input);

    const auto titled = rt.boxesTitled(u"T1");
    ASSERT_EQ(titled.size(), 2u);
    EXPECT_EQ(titled[0].prompt, u"eins");
    EXPECT_EQ(titled[1].prompt, u"drei");
    EXPECT_FALSE(rt.ended);
}

TEST(FakeRuntime, InputBoxWithoutAnswerEndsTheProgramInsteadOfHanging)
{
    FakeRuntime rt;
    EXPECT_THROW(rt.InputBox(u"Spalten?", u"Spaltenanzahl", u"14"), ProgramEnd);
    EXPECT_TRUE(rt.ended);
    EXPECT_TRUE(rt.inputScriptRanDry);
    EXPECT_TRUE(rt.Ending());
    ASSERT_EQ(rt.boxes.size(), 1u);  // the box was still shown
    EXPECT_EQ(rt.boxes[0].title, u"Spaltenanzahl");
}

TEST(FakeRuntime, DrawsScriptedValuesThenAFixedSeedSequenceInUnitInterval)
{
    FakeRuntime a(7u);
    a.draws = {0.5f, 0.0f, 0.999f};
    EXPECT_EQ(a.Rnd(), 0.5f);
    EXPECT_EQ(a.Rnd(), 0.0f);
    EXPECT_EQ(a.Rnd(), 0.999f);

    FakeRuntime b(7u);
    FakeRuntime other(8u);
    a.Randomize();  // counted only: the sequence stays reproducible
    EXPECT_EQ(a.reseeds, 1);
    bool differs = false;
    for (int i = 0; i < 100000; ++i) {
        const float r = a.Rnd();
        ASSERT_EQ(r, b.Rnd()) << "draw " << i;
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        if (other.Rnd() != r) differs = true;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.drawsTaken, 100003);
}

TEST(FakeRuntime, EndThrowsAndEveryLaterCallThrowsToo)
{
    FakeRuntime rt;
    rt.msgAnswers = {Box::Ok};
    rt.inputAnswers = {u"14"};
    EXPECT_THROW(rt.End(), ProgramEnd);
    EXPECT_TRUE(rt.ended);
    EXPECT_TRUE(rt.Ending());
    EXPECT_FALSE(rt.inputScriptRanDry);

    EXPECT_THROW(rt.MsgBox(u"x", Box::OkOnly, u"t"), ProgramEnd);
    EXPECT_THROW(rt.InputBox(u"x", u"t", u""), ProgramEnd);
    EXPECT_THROW(rt.DoEvents(), ProgramEnd);
    EXPECT_THROW(rt.End(), ProgramEnd);
    EXPECT_TRUE(rt.boxes.empty());
    EXPECT_EQ(rt.msgAnswers.size(), 1u);  // nothing was consumed
    EXPECT_EQ(rt.inputAnswers.size(), 1u);
}

TEST(FakeRuntime, HooksSeeEveryDoEventsCallAndMayEndTheProgram)
{
    FakeRuntime rt;
    std::vector<long long> seen;
    rt.onDoEvents = [&](long long call) {
        seen.push_back(call);
        if (call == 3) rt.End();  // e.g. give-up clicked while work runs
    };
    rt.DoEvents();
    rt.DoEvents();
    EXPECT_THROW(rt.DoEvents(), ProgramEnd);
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(rt.doEventsCalls, 3);

    // A box hook runs while the box is open, after it was recorded.
    FakeRuntime boxes;
    size_t recordedWhenOpen = 0;
    boxes.onBox = [&](const Shown& box) {
        recordedWhenOpen = boxes.boxes.size();
        EXPECT_EQ(box.prompt, u"offen");
    };
    boxes.MsgBox(u"offen", Box::OkOnly, u"t");
    EXPECT_EQ(recordedWhenOpen, 1u);
}

// A search that never ends must not keep a test busy until ctest gives up:
// the fake ends the program at the poll past its limit, counted from the
// last box, since every generation in the game comes after its size boxes.
TEST(FakeRuntime, EndsASearchThatNeverEnds)
{
    FakeRuntime rt;
    rt.doEventsLimit = 5;
    for (int i = 0; i < 5; ++i) rt.DoEvents();
    rt.MsgBox(u"offen", Box::OkOnly, u"t");
    for (int i = 0; i < 5; ++i) rt.DoEvents();
    EXPECT_FALSE(rt.searchRanAway);
    EXPECT_FALSE(rt.ended);
    EXPECT_THROW(rt.DoEvents(), ProgramEnd);
    EXPECT_TRUE(rt.searchRanAway);
    EXPECT_TRUE(rt.ended);
    EXPECT_EQ(rt.doEventsCalls, 11);

    // The limit a test gets unless it sets one.
    EXPECT_EQ(FakeRuntime().doEventsLimit, 1'000'000);
}

// Each generation starts after its two size prompts, and a rejected size or
// a retry brings the prompts again: the polls of one generation must never
// count towards the next, whichever box came between them.
TEST(FakeRuntime, CountsASearchsPollsFromTheLastBoxOfEitherKind)
{
    const struct {
        const char* between;
        void (*show)(FakeRuntime&);
    } cases[] = {
        {"the size prompts", [](FakeRuntime& rt) {
             rt.InputBox(u"Bitte geben Sie die Spaltenanzahl ein!", u"Spaltenanzahl", u"14");
             rt.InputBox(u"Bitte geben Sie die Zeilenanzahl ein!", u"Zeilenanzahl", u"14");
         }},
        {"one prompt", [](FakeRuntime& rt) { rt.InputBox(u"Bitte geben Sie die Zeilenanzahl ein!", u"Zeilenanzahl", u"14"); }},
        {"a retry box", [](FakeRuntime& rt) { rt.MsgBox(u"Generieren nicht möglich", Box::RetryCancel, u"t"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.between);
        FakeRuntime rt;
        rt.inputAnswers = {u"14", u"14", u"14", u"14", u"14", u"14"};
        rt.msgAnswers = {Box::Retry, Box::Retry, Box::Retry};
        rt.doEventsLimit = 5;
        for (int generation = 1; generation <= 3; ++generation) {
            c.show(rt);
            for (int i = 0; i < 5; ++i)
                ASSERT_NO_THROW(rt.DoEvents()) << "generation " << generation << ", poll " << i + 1;
        }
        EXPECT_FALSE(rt.searchRanAway) << "three generations of 5 polls each, with a limit of 5";
        EXPECT_THROW(rt.DoEvents(), ProgramEnd) << "the sixth poll of one generation";
        EXPECT_TRUE(rt.searchRanAway);
    }
}

}  // namespace
