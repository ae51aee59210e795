// qg-snapshot as a user runs it: the picture it writes shows the state it was asked for.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture readPng(const std::string& path)
{
    Picture picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
    }
    cairo_surface_destroy(surface);
    return picture;
}

// Pixels that differ inside the area.
int differences(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += a.at(x, y) != b.at(x, y);
    return count;
}

class SnapshotTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qg-snapshot-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    int run(const std::string& arguments)
    {
        return std::system((std::string(QG_SNAPSHOT_PATH) + " " + arguments + " 2>/dev/null").c_str());
    }
    Picture snapshot(const std::string& name, const std::string& arguments)
    {
        const std::string out = folder + "/" + name;
        EXPECT_EQ(run(arguments + " " + out), 0) << arguments;
        return readPng(out);
    }

    std::string folder;
};

TEST_F(SnapshotTool, PicturesShowTheRequestedState)
{
    const Picture plain = snapshot("plain.png", "--set Process=1");
    ASSERT_EQ(plain.width, 400);
    ASSERT_EQ(plain.height, 309);

    // Off dims the meter face and turns the switch; the knobs and panel stay.
    const Picture off = snapshot("off.png", "--set Process=0");
    EXPECT_GT(differences(plain, off, 150, 66, 250, 109), 1000);
    EXPECT_GT(differences(plain, off, 262, 46, 368, 124), 100);
    EXPECT_EQ(differences(plain, off, 28, 143, 372, 257), 0);

    // Another program: its values turn the knobs and its name is in the panel.
    const Picture program = snapshot("program.png", "--set Process=1 --program 7");
    EXPECT_GT(differences(plain, program, 28, 143, 372, 257), 100);
    EXPECT_GT(differences(plain, program, 138, 284, 252, 300), 20);

    // The about screen covers everything above the panel.
    const Picture about = snapshot("about.png", "--set Process=1 --about");
    EXPECT_GT(differences(plain, about, 0, 0, 400, 276), 400 * 276 / 2);
    EXPECT_EQ(differences(plain, about, 0, 277, 400, 309), 0);
}

// A cropped picture is that part of the whole one, at 100 % and scaled with the zoom.
TEST_F(SnapshotTool, CropsAreThosePixelsOfTheWindow)
{
    const Picture whole = snapshot("whole.png", "--set Process=1");
    const Picture process = snapshot("process.png", "--set Process=1 --crop 262,46,106,78");
    ASSERT_EQ(process.width, 106);
    ASSERT_EQ(process.height, 78);
    int differing = 0;
    for (int y = 0; y < 78; ++y)
        for (int x = 0; x < 106; ++x)
            differing += process.at(x, y) != whole.at(262 + x, 46 + y);
    EXPECT_EQ(differing, 0);
    const Picture zoomed = snapshot("zoomed.png", "--set Process=1 --zoom 150 --crop 261,47,3,3");
    EXPECT_EQ(zoomed.width, 5);  // 391.5 to 396 is covered by pixels 391 to 395
    EXPECT_EQ(zoomed.height, 5); // 70.5 to 75: pixels 70 to 74
    EXPECT_EQ(snapshot("corner.png", "--zoom 200 --crop 399,308,1,1").width, 2);
}

TEST_F(SnapshotTool, RefusesWhatItCannotDo)
{
    EXPECT_NE(run(""), 0);
    EXPECT_NE(run("--program 99 " + folder + "/x.png"), 0);
    EXPECT_NE(run("--set Nothing=1 " + folder + "/x.png"), 0);
    EXPECT_NE(run("--input " + folder + "/missing.wav " + folder + "/x.png"), 0);
    EXPECT_NE(run("--set Time=1 /nonexistent-folder/x.png"), 0);
    for (const char* crop : {"300,0,101,10", "0,300,10,10", "1,2,3", "0,0,0,5", "-1,0,5,5", "1,2,3,4x"})
        EXPECT_NE(run(std::string("--crop ") + crop + " " + folder + "/x.png"), 0) << crop;
}

} // namespace
