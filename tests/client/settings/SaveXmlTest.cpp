/*
 * Pins down the XML form of the settings record in both directions. Writer tests compare
 * Serialize's output with literal texts, character for character; round-trip tests pass that
 * output to DeSerialize and compare the fields; the last two feed the reader hand-made texts that
 * it must accept or must reject with a given message. The default text is the common base, from
 * which the CRLF, byte order mark, truncated and NUL inputs are derived.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "client/settings/Helper.h"
#include "engine/Random.h"

namespace gg {
namespace {

// Element order, two-space indent, self-closed empty strings and the lack of a final newline are
// all part of the expected form. The declaration names utf-16 although the text is held in single
// bytes, so the reader must not decode by it. Other tests cut or extend this text, and a change
// here reaches them too.
const char* const kDefaultXml =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
    "<SaveState xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "  <isConfrimLaw>false</isConfrimLaw>\n"
    "  <loginWithFacebook>false</loginWithFacebook>\n"
    "  <loginWithGoogle>false</loginWithGoogle>\n"
    "  <loginWithApple>false</loginWithApple>\n"
    "  <loginWithVisitor>false</loginWithVisitor>\n"
    "  <facebookCode />\n"
    "  <appleUserId />\n"
    "  <appleCode />\n"
    "  <language />\n"
    "  <graphic />\n"
    "  <guid />\n"
    "  <qualityIndex>-1</qualityIndex>\n"
    "  <soundsValue>1</soundsValue>\n"
    "  <musicValue>1</musicValue>\n"
    "</SaveState>";

// Mixes filled fields with ones left empty. The zeros matter: qualityIndex defaults to -1 and
// musicValue to 1, so a zero mistaken for "not set" would come back as something else.
SaveState Filled() {
    SaveState s;
    s.isConfrimLaw = true;
    s.loginWithVisitor = true;
    s.appleUserId = "001234.abcdef";
    s.language = "EN";
    s.guid = "5f1c2a9e-0b7d-4c3e-9a61-2d8f0e4b7c15";
    s.qualityIndex = 0;
    s.soundsValue = 0.35f;
    s.musicValue = 0.0f;
    return s;
}

bool SameFloat(float a, float b) {
    // Bitwise, so -0 counts; every NaN is written as "NaN" and reads back as one.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Compares field by field instead of with ==, under which NaN would differ from itself and -0
// would equal 0. A field added to SaveState has to be added here as well, or the round-trip tests
// will not notice its loss.
bool SameState(const SaveState& a, const SaveState& b) {
    return a.isConfrimLaw == b.isConfrimLaw && a.loginWithFacebook == b.loginWithFacebook &&
           a.loginWithGoogle == b.loginWithGoogle && a.loginWithApple == b.loginWithApple &&
           a.loginWithVisitor == b.loginWithVisitor && a.facebookCode == b.facebookCode &&
           a.appleUserId == b.appleUserId && a.appleCode == b.appleCode &&
           a.language == b.language && a.graphic == b.graphic && a.guid == b.guid &&
           a.qualityIndex == b.qualityIndex && SameFloat(a.soundsValue, b.soundsValue) &&
           SameFloat(a.musicValue, b.musicValue);
}

TEST(SaveXmlTest, DefaultsAreWrittenInTheStoredForm) {
    EXPECT_EQ(Helper::Serialize(SaveState{}), kDefaultXml);
}

TEST(SaveXmlTest, FilledSettingsAreWrittenInTheStoredForm) {
    SaveState s = Filled();
    // Each of the three markup characters must come out as an entity. The mix also catches an
    // escaper that handles the ampersand last, which would turn "&lt;" into "&amp;lt;".
    s.facebookCode = "a&b<c>d";
    s.qualityIndex = 2147483647;
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
        "<SaveState xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "  <isConfrimLaw>true</isConfrimLaw>\n"
        "  <loginWithFacebook>false</loginWithFacebook>\n"
        "  <loginWithGoogle>false</loginWithGoogle>\n"
        "  <loginWithApple>false</loginWithApple>\n"
        "  <loginWithVisitor>true</loginWithVisitor>\n"
        "  <facebookCode>a&amp;b&lt;c&gt;d</facebookCode>\n"
        "  <appleUserId>001234.abcdef</appleUserId>\n"
        "  <appleCode />\n"
        "  <language>EN</language>\n"
        "  <graphic />\n"
        "  <guid>5f1c2a9e-0b7d-4c3e-9a61-2d8f0e4b7c15</guid>\n"
        "  <qualityIndex>2147483647</qualityIndex>\n"
        "  <soundsValue>0.35</soundsValue>\n"
        "  <musicValue>0</musicValue>\n"
        "</SaveState>";
    // The float nearest 0.35 is about 0.349999994, yet the text must say 0.35: the short decimal
    // that reads back as the same float.
    EXPECT_EQ(Helper::Serialize(s), expected);
}

TEST(SaveXmlTest, WrittenSettingsReadBackField_For_Field) {
    std::string everyByte;
    // Covers control characters that XML 1.0 forbids in raw form and high bytes that do not form
    // valid UTF-8 in this order. The writer has to express them so that the reader returns the
    // very same bytes. NUL is left to facebookCode below.
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    SaveState quoted;
    quoted.language = "\"quotes\" & 'apostrophes' ]]> <!-- -->";
    // Text keeps its outer spaces, unlike numbers and booleans, whose surrounding spaces the
    // reader drops.
    quoted.graphic = "  spaced  ";
    // An XML reader normally turns a raw CRLF into a single LF, so the carriage return survives
    // only if it is written in another form.
    quoted.guid = "line1\r\nline2\ttab";
    SaveState special;
    special.appleUserId = everyByte;
    // The length of 10 is passed explicitly, because a string built from the bare literal would
    // end at the NUL.
    special.facebookCode = std::string("nul\0inside", 10);
    special.soundsValue = std::numeric_limits<float>::infinity();
    special.musicValue = std::numeric_limits<float>::quiet_NaN();
    special.qualityIndex = std::numeric_limits<int>::min();
    SaveState tiny;
    // The smallest positive float, about 1.4e-45, is lost if the digits or the parsing round it to
    // zero. The -0 beside it checks that the sign is kept.
    tiny.soundsValue = std::numeric_limits<float>::denorm_min();
    tiny.musicValue = -0.0f;
    tiny.language = "繁體中文";

    for (const SaveState& s : {SaveState{}, Filled(), quoted, special, tiny}) {
        std::string error;
        const std::optional<SaveState> back =
            Helper::DeSerialize<SaveState>(Helper::Serialize(s), &error);
        ASSERT_TRUE(back.has_value()) << error << "\n" << Helper::Serialize(s);
        EXPECT_TRUE(SameState(*back, s)) << Helper::Serialize(s);
    }

    eng::Random random(5);
    for (int i = 0; i < 2000; ++i) {
        SaveState s;
        // Copying raw bits reaches float patterns that arithmetic would seldom give, such as
        // subnormals and NaNs. The same bits also decide loginWithApple, and the conversion to int
        // below yields negative indexes as well as positive ones.
        std::uint32_t bits = random.NextU32();
        std::memcpy(&s.soundsValue, &bits, sizeof bits);
        s.qualityIndex = static_cast<int>(random.NextU32());
        s.loginWithApple = (bits & 1u) != 0;
        const std::optional<SaveState> back = Helper::DeSerialize<SaveState>(Helper::Serialize(s));
        ASSERT_TRUE(back.has_value());
        ASSERT_TRUE(SameState(*back, s)) << Helper::Serialize(s);
    }
}

TEST(SaveXmlTest, ReaderTakesTheVariantsOfTheForm) {
    // The lambdas capture nothing, so they convert to the plain function pointer. They use EXPECT
    // checks, as a failed ASSERT inside one would merely leave the lambda and not the test.
    struct Case {
        const char* what;
        std::string xml;
        void (*expect)(const SaveState&);
    };
    std::string crlf;
    for (const char* p = kDefaultXml; *p; ++p) {
        if (*p == '\n') crlf += '\r';
        crlf += *p;
    }
    const Case cases[] = {
        {"CRLF line ends", crlf, [](const SaveState& s) { EXPECT_EQ(s, SaveState{}); }},
        {"byte order mark", "\xEF\xBB\xBF" + std::string(kDefaultXml),
         [](const SaveState& s) { EXPECT_EQ(s, SaveState{}); }},
        {"no declaration, missing elements keep defaults",
         "<SaveState><language>EN</language><qualityIndex>3</qualityIndex></SaveState>",
         [](const SaveState& s) {
             EXPECT_EQ(s.language, "EN");
             EXPECT_EQ(s.qualityIndex, 3);
             // Neither element occurs in this text, so both fields must still hold what a fresh
             // SaveState has.
             EXPECT_FLOAT_EQ(s.soundsValue, 1.0f);
             EXPECT_FALSE(s.isConfrimLaw);
         }},
        {"unknown elements, other order, comments",
         "<?xml version=\"1.0\"?><SaveState><!-- note --><future>1</future>"
         "<musicValue>0.5</musicValue><isConfrimLaw>true</isConfrimLaw><future><a/></future>"
         "</SaveState>",
         [](const SaveState& s) {
             EXPECT_FLOAT_EQ(s.musicValue, 0.5f);
             EXPECT_TRUE(s.isConfrimLaw);
         }},
        {"1 and 0 for booleans, spaces around numbers",
         "<SaveState><loginWithGoogle>1</loginWithGoogle><isConfrimLaw> 0 </isConfrimLaw>"
         "<qualityIndex>\n  +2 </qualityIndex><soundsValue> 2.5E-1 </soundsValue></SaveState>",
         [](const SaveState& s) {
             EXPECT_TRUE(s.loginWithGoogle);
             EXPECT_FALSE(s.isConfrimLaw);
             // The newline, the spaces and the plus sign around the 2 are all accepted, and 2.5E-1
             // is 0.25.
             EXPECT_EQ(s.qualityIndex, 2);
             EXPECT_FLOAT_EQ(s.soundsValue, 0.25f);
         }},
        {"empty element forms, CDATA, entities, nil",
         "<SaveState><language></language><guid><![CDATA[a<b]]>&amp;&#x41;&#66;</guid>"
         "<graphic xsi:nil=\"true\" /><appleUserId>x</appleUserId><appleUserId>y</appleUserId>"
         "</SaveState>",
         [](const SaveState& s) {
             EXPECT_EQ(s.language, "");
             // The value is joined from four pieces: the CDATA section gives a<b as it stands,
             // &amp; gives the ampersand, and the references hex 41 and decimal 66 give A and B.
             EXPECT_EQ(s.guid, "a<b&AB");
             // The xsi prefix is not declared in this text, and the reader must take the element
             // all the same.
             EXPECT_EQ(s.graphic, "");
             EXPECT_EQ(s.appleUserId, "y");  // the last one wins
         }},
        {"extreme ints", "<SaveState><qualityIndex>-2147483648</qualityIndex></SaveState>",
         [](const SaveState& s) { EXPECT_EQ(s.qualityIndex, -2147483647 - 1); }},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<SaveState> s = Helper::DeSerialize<SaveState>(c.xml, &error);
        ASSERT_TRUE(s.has_value()) << c.what << ": " << error;
        c.expect(*s);
    }
}

TEST(SaveXmlTest, UnreadableTextsGiveNoRecordAndSayWhy) {
    const std::string good = kDefaultXml;
    struct Case {
        std::string xml;
        std::string error;
    };
    // The truncated text ends in "</SaveS", inside the closing tag. 2147483648 is one above the
    // largest int and must be told apart from text that is no integer at all, whereas 1e39, too
    // large for a float, counts as "expected a number". The NUL is put inside the root's start tag
    // and must get its own message, not the one for malformed XML.
    const Case cases[] = {
        {"", "empty document"},
        {" \r\n ", "empty document"},
        {good.substr(0, good.size() - 5), "malformed XML at byte"},
        {"<SaveState><language>EN</SaveState>", "malformed XML at byte"},
        {"just text", "malformed XML at byte"},
        {"<?xml version=\"1.0\"?>", "no root element"},
        {"<Settings><language>EN</language></Settings>",
         "root element is <Settings>, expected <SaveState>"},
        {"<savestate />", "root element is <savestate>, expected <SaveState>"},
        {"<SaveState /><SaveState />", "more than one root element"},
        {"<SaveState><qualityIndex>high</qualityIndex></SaveState>",
         "<qualityIndex>: expected an integer, found \"high\""},
        {"<SaveState><qualityIndex>1.5</qualityIndex></SaveState>",
         "<qualityIndex>: expected an integer, found \"1.5\""},
        {"<SaveState><qualityIndex /></SaveState>",
         "<qualityIndex>: expected an integer, found \"\""},
        {"<SaveState><qualityIndex>2147483648</qualityIndex></SaveState>",
         "<qualityIndex>: expected an integer in the 32-bit range, found \"2147483648\""},
        {"<SaveState><qualityIndex>99999999999999999999999</qualityIndex></SaveState>",
         "<qualityIndex>: expected an integer in the 32-bit range"},
        {"<SaveState><isConfrimLaw>yes</isConfrimLaw></SaveState>",
         "<isConfrimLaw>: expected true or false, found \"yes\""},
        {"<SaveState><isConfrimLaw>True</isConfrimLaw></SaveState>",
         "<isConfrimLaw>: expected true or false, found \"True\""},
        {"<SaveState><soundsValue>0,5</soundsValue></SaveState>",
         "<soundsValue>: expected a number, found \"0,5\""},
        {"<SaveState><soundsValue>1e39</soundsValue></SaveState>",
         "<soundsValue>: expected a number, found \"1e39\""},
        {"<SaveState><language><b>EN</b></language></SaveState>",
         "<language>: expected text, found the element <b>"},
        {std::string(kDefaultXml).insert(60, 1, '\0'), "the text holds a NUL byte"},
        {std::string(5000, '<') + "a>", "malformed XML"},
        {"<SaveState>" + std::string(20, ' ') +
             [] {
                 // These 100000 elements are never closed, yet the expected error is the nesting
                 // one: the reader has to stop at a depth limit before it meets the missing end
                 // tags, and must not recurse until the stack is used up.
                 std::string deep;
                 for (int i = 0; i < 100000; ++i) deep += "<a>";
                 return deep;
             }(),
         "elements nested too deeply"},
        {"<SaveState><guid>&#xFFFFFFFF;</guid></SaveState>", "malformed XML at byte"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Prints the expected error and not the input, which runs to 300000 characters in the
        // nesting case.
        EXPECT_FALSE(Helper::DeSerialize<SaveState>(c.xml, &error).has_value()) << c.error;
        // Finding the text at position 0 means the message starts with it, so entries may leave
        // out the tail, such as the byte offset.
        EXPECT_EQ(error.rfind(c.error, 0), 0u)
            << "expected \"" << c.error << "\", got \"" << error << "\"";
    }
}

}  // namespace
}  // namespace gg
