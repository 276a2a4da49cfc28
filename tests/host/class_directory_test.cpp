/*
 * Tests the directory that maps a super class and Class_ID pair to a class descriptor and the
 * library that provided it. The first descriptor to claim a pair keeps it until it or its library
 * is removed, and CreateInstance looks the pair up in the shared directory.
 */
#include <gtest/gtest.h>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"

namespace {

// Create hands out the address of `created`, so a test can tell which descriptor made the
// instance.
struct Desc : ClassDesc {
    Desc(std::string n, SClass_ID s, Class_ID c) : name(std::move(n)), super(s), id(c) {}
    int IsPublic() override { return 1; }
    void* Create(bool) override { return &created; }
    std::string ClassName() override { return name; }
    SClass_ID SuperClassID() override { return super; }
    Class_ID ClassID() override { return id; }
    std::string Category() override { return {}; }
    std::string name;
    SClass_ID super;
    Class_ID id;
    int created = 0;
};

TEST(ClassDirectory, TheFirstLibraryKeepsAClassAndLeavesWithIt) {
    ClassDirectory dir;
    Desc a("Alpha", MATERIAL_CLASS_ID, Class_ID(1, 2)), b("Beta", MATERIAL_CLASS_ID, Class_ID(1, 2)),
        c("Gamma", TEXMAP_CLASS_ID, Class_ID(1, 2));
    std::string error;
    EXPECT_TRUE(dir.AddClass(&a, "/p/a.so"));
    EXPECT_FALSE(dir.AddClass(&b, "/p/b.so", &error));
    EXPECT_EQ(error, "class \"Beta\" (super class 0xC00, Class_ID (0x1, 0x2)) is already provided by /p/a.so "
                     "as \"Alpha\"");
    EXPECT_TRUE(dir.AddClass(&c, "/p/b.so")) << "another super class is another class";
    EXPECT_FALSE(dir.AddClass(nullptr, "/p/b.so"));
    EXPECT_EQ(dir.FindClass(MATERIAL_CLASS_ID, Class_ID(1, 2)), &a);
    EXPECT_EQ(dir.FindClass(TEXMAP_CLASS_ID, Class_ID(1, 2)), &c);
    // Index 1 is Gamma, because the refused Beta took no place in the list.
    EXPECT_EQ(dir.LibraryOf(1), "/p/b.so");
    dir.RemoveLibrary("/p/a.so");
    EXPECT_EQ(dir.FindClass(MATERIAL_CLASS_ID, Class_ID(1, 2)), nullptr);
    EXPECT_EQ(dir.Count(), 1);
    EXPECT_EQ(dir.At(5), nullptr);
}

TEST(ClassDirectory, InstancesAreCreatedByIds) {
    Desc d("Delta", GUP_CLASS_ID, Class_ID(7, 7));
    ASSERT_TRUE(GetClassDirectory().AddClass(&d, {}));
    EXPECT_EQ(CreateInstance(GUP_CLASS_ID, Class_ID(7, 7)), &d.created);
    EXPECT_EQ(CreateInstance(GUP_CLASS_ID, Class_ID(7, 8)), nullptr);
    // The shared directory holds a pointer to this local descriptor, so it must be removed before
    // the test returns.
    GetClassDirectory().RemoveClass(&d);
    EXPECT_EQ(CreateInstance(GUP_CLASS_ID, Class_ID(7, 7)), nullptr);
}

} // namespace
