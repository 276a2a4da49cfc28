/*
 * Drives a property buffer of "key = value" lines: first parsing raw text, then writing into it,
 * then reaching it through a SceneNode. The cases fix that lookup ignores case and that a value is
 * converted only when a typed getter asks for it.
 */
#include <gtest/gtest.h>

#include "workbench/scene/scene.h"

using namespace workbench;

namespace {

TEST(UserProperties, ReadsTypedLines) {
    UserProperties p;
    p.setBuffer("LOD = 10,20\r\n  _col_=0\nnote without equals\nscale = 2.5\nbad = 3x\nempty =\n");
    std::string s;
    int i = -1;
    float f = -1;
    EXPECT_TRUE(p.getString("lod", s));
    EXPECT_EQ(s, "10,20");
    EXPECT_TRUE(p.getInt("_COL_", i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(p.getFloat("scale", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(p.getString("empty", s));
    EXPECT_EQ(s, "");

    struct Miss {
        const char* key;
    };
    // One key for each way to fail: a line without "=", no such line, trailing characters ("3x")
    // and an empty value. A failed read must leave the 7 untouched.
    for (const Miss m : {Miss{"note without equals"}, Miss{"missing"}, Miss{"bad"}, Miss{"empty"}}) {
        SCOPED_TRACE(m.key);
        i = 7;
        EXPECT_FALSE(p.getInt(m.key, i));
        EXPECT_EQ(i, 7);
    }
    EXPECT_FALSE(p.exists("note without equals"));
}

TEST(UserProperties, SetReplacesInPlaceOrAppends) {
    UserProperties p;
    p.setBuffer("a = 1\r\nB = 2");
    p.setInt("b", 5);
    p.setString("c", "x = y\ny");
    // The replaced line takes the caller's spelling of the key, and the newline in the value
    // becomes a space, which keeps the entry on one line.
    EXPECT_EQ(p.buffer(), "a = 1\r\nb = 5\r\nc = x = y y");
    std::string s;
    EXPECT_TRUE(p.getString("C", s));
    EXPECT_EQ(s, "x = y y");
    p.setFloat("f", 0.1f);
    float f = 0;
    EXPECT_TRUE(p.getFloat("f", f));
    EXPECT_EQ(f, 0.1f);
}

TEST(UserProperties, NodeForwardsToItsBuffer) {
    Scene scene;
    SceneNode* n = scene.createNode("n");
    n->SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31744,");
    n->SetUserPropInt("EDGELIST", 1);
    std::string s;
    int i = 0;
    EXPECT_TRUE(n->GetUserPropString("_tl_settings", s));
    EXPECT_EQ(s, "1,1,1,1,2,1,31744,");
    EXPECT_TRUE(n->GetUserPropInt("EdgeList", i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(n->UserPropExists("edgelist"));
}

} // namespace
