#include <gtest/gtest.h>

#include <glib.h>
#include <glib/gstdio.h>

#include <string>
#include <vector>

#include "pixmaps.h"

namespace {

std::string take(gchar* text) {
    std::string copy = text != nullptr ? text : "<null>";
    g_free(text);
    return copy;
}

class TollanPixmapFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_pixmap_directories();
        root_ = g_dir_make_tmp("tollan-pixmaps-XXXXXX", nullptr);
        ASSERT_NE(root_, nullptr);
        first_ = folder("first");
        second_ = folder("second");
    }
    void TearDown() override {
        clear_pixmap_directories();
        for (const auto& path : made_) g_remove(path.c_str());
        g_rmdir(root_);
        g_free(root_);
    }
    std::string folder(const char* name) {
        std::string path = std::string(root_) + "/" + name;
        g_mkdir(path.c_str(), 0700);
        made_.insert(made_.begin(), path);
        return path;
    }
    std::string file(const std::string& in, const char* name, const char* content = "x") {
        std::string path = in + "/" + name;
        g_file_set_contents(path.c_str(), content, -1, nullptr);
        made_.insert(made_.begin(), path);
        return path;
    }

    gchar* root_ = nullptr;
    std::string first_, second_;
    std::vector<std::string> made_;
};

TEST_F(TollanPixmapFolders, SearchesTheAddedFoldersInOrder) {
    add_pixmap_directory(first_.c_str());
    add_pixmap_directory(second_.c_str());
    std::string only_second = file(second_, "b.xpm");
    std::string in_first = file(first_, "both.xpm");
    file(second_, "both.xpm");

    EXPECT_EQ(take(find_pixmap_file("b.xpm")), only_second);
    EXPECT_EQ(take(find_pixmap_file("both.xpm")), in_first);
    EXPECT_EQ(take(find_pixmap_file("absent.xpm")), "<null>");
}

TEST_F(TollanPixmapFolders, FindsNothingWithoutUsableFoldersOrNames) {
    file(first_, "a.xpm");
    EXPECT_EQ(take(find_pixmap_file("a.xpm")), "<null>") << "no folder added yet";

    add_pixmap_directory((std::string(root_) + "/does-not-exist").c_str());
    add_pixmap_directory(nullptr);
    add_pixmap_directory("");
    EXPECT_EQ(take(find_pixmap_file("a.xpm")), "<null>");
    EXPECT_EQ(create_pixbuf("a.xpm"), nullptr);

    add_pixmap_directory(root_);
    EXPECT_EQ(take(find_pixmap_file("first")), "<null>") << "a folder is not a pixmap";
    EXPECT_EQ(take(find_pixmap_file(nullptr)), "<null>");
    EXPECT_EQ(take(find_pixmap_file("")), "<null>");
}

TEST_F(TollanPixmapFolders, LoadsTheProgramIcon) {
    add_pixmap_directory(TOLLAN_PIXMAP_SOURCE_DIR);
    GdkPixbuf* icon = create_pixbuf("tollan.xpm");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 16);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 16);
    g_object_unref(icon);
}

TEST_F(TollanPixmapFolders, UnreadableImageGivesNoPixbuf) {
    add_pixmap_directory(first_.c_str());
    file(first_, "broken.xpm", "not an image");
    EXPECT_EQ(create_pixbuf("broken.xpm"), nullptr);
}

}  // namespace
