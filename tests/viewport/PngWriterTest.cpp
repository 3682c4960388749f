/*
 * Checks that WritePngAtomically stores a picture exactly, replaces an older file, and on failure
 * returns false with a message naming the path. The fixture gives each test its own temporary
 * folder, and listing it afterwards shows whether anything but the finished picture was left
 * there.
 */
#include "PngWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QImage Checkerboard(int size, QRgb a, QRgb b)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, (x + y) % 2 ? a : b);
    return image;
}

class PngWriterTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return QDir(folder.path()).filePath(name).toStdString(); }
    // Hidden files are asked for because entryList would otherwise skip names that start with a
    // dot, and a leftover could go unnoticed.
    QStringList Entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
};

TEST_F(PngWriterTest, WritesAPictureThatReadsBackTheSameAndLeavesNothingElse)
{
    const QImage image = Checkerboard(8, qRgb(255, 0, 0), qRgb(0, 0, 255));
    std::string error;
    ASSERT_TRUE(WritePngAtomically(image, PathOf("frame.png"), error)) << error;
    // The PNG reader chooses its own pixel format, so the picture is converted back before the
    // comparison.
    EXPECT_EQ(QImage(QString::fromStdString(PathOf("frame.png"))).convertToFormat(image.format()), image);
    EXPECT_EQ(Entries(), QStringList{"frame.png"});
}

TEST_F(PngWriterTest, ReplacesAnExistingFileWhole)
{
    std::string error;
    ASSERT_TRUE(WritePngAtomically(Checkerboard(64, qRgb(1, 2, 3), qRgb(4, 5, 6)), PathOf("frame.png"), error));
    // Another size and other colours, so the old picture can't pass for the new one.
    const QImage smaller = Checkerboard(4, qRgb(9, 9, 9), qRgb(200, 200, 200));
    ASSERT_TRUE(WritePngAtomically(smaller, PathOf("frame.png"), error)) << error;
    EXPECT_EQ(QImage(QString::fromStdString(PathOf("frame.png"))).convertToFormat(smaller.format()), smaller);
    EXPECT_EQ(Entries(), QStringList{"frame.png"});
}

TEST_F(PngWriterTest, FailuresSayWhyAndLeaveNoFiles)
{
    struct Case {
        const char* name;
        QImage image;
        std::string path;
    } const cases[] = {
        {"missing folder", Checkerboard(2, 0, 0), PathOf("no-such-folder/frame.png")},
        {"no picture", QImage(), PathOf("frame.png")},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WritePngAtomically(c.image, c.path, error)) << c.name;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.name << ": " << error;
        // Neither case may write anything, so the folder needs no clearing between them.
        EXPECT_TRUE(Entries().isEmpty()) << c.name;
    }
}

} // namespace
