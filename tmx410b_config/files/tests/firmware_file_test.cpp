#include "tmx_files/firmware_file.h"
#include "uhf_test/support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace tf = tmx::files;

namespace {

const tf::FirmwareKey kKey = tf::default_firmware_key();

std::vector<uint8_t> counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 31 + 7);
    return v;
}

class FirmwareFileOnDisk : public ::testing::Test {
  protected:
    FirmwareFileOnDisk() {
        dir_ = std::filesystem::temp_directory_path() /
               ("tmx-files-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    ~FirmwareFileOnDisk() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST(FirmwareFile, RoundTripsAndScramblesEveryByte) {
    const auto image = counting(1000);
    const auto file = tf::encode_firmware_file("TMX-410B-KEY", "0120", image, kKey);
    ASSERT_EQ(file.size(), 16 + image.size());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 16), "TMX-410B-KEY0120");
    for (size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(file[16 + i], image[i] ^ kKey.bytes[i % 8]) << i;

    const auto got = tf::decode_firmware_file(file, kKey);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->type_text(), "TMX-410B-KEY");
    EXPECT_EQ(got->version_text(), "0120");
    EXPECT_EQ(got->length, image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), got->image().begin()));
    ASSERT_EQ(got->buffer.size(), 65536u);
    EXPECT_TRUE(std::all_of(got->buffer.begin() + 1000, got->buffer.end(),
                            [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(got->checksum, tf::firmware_checksum(image));

    // Another key gives another image, with no complaint: the file has no check.
    tf::FirmwareKey other = kKey;
    other.bytes[3] ^= 1;
    EXPECT_NE(tf::decode_firmware_file(file, other)->buffer[3], image[3]);
}

TEST(FirmwareFile, LengthChecksumAndCap) {
    const std::vector<uint8_t> three = {0x01, 0x02, 0x03};
    const auto small =
        tf::decode_firmware_file(tf::encode_firmware_file("T", "V", three, kKey), kKey);
    EXPECT_EQ(small->length, 3);
    EXPECT_EQ(small->checksum, 6);

    const auto empty = tf::decode_firmware_file(tf::encode_firmware_file("T", "V", {}, kKey), kKey);
    ASSERT_TRUE(empty);  // header only: an empty image
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->checksum, 0);

    // The sum wraps at 16 bits: 63488 bytes of 0xFF.
    const std::vector<uint8_t> full(tf::kFirmwareImageCap, 0xFF);
    EXPECT_EQ(tf::firmware_checksum(full), (63488u * 255u) & 0xFFFF);

    const auto big = counting(tf::kFirmwareImageCap + 100);
    const auto cut = tf::decode_firmware_file(tf::encode_firmware_file("T", "V", big, kKey), kKey);
    EXPECT_EQ(cut->length, 63488);
    EXPECT_EQ(cut->file_image_bytes, big.size());
    EXPECT_EQ(cut->checksum, tf::firmware_checksum(std::span(big).first(63488)));
    EXPECT_EQ(cut->buffer[63488], 0xFF);

    EXPECT_FALSE(tf::decode_firmware_file(std::vector<uint8_t>(15, 0), kKey));
}

TEST(FirmwareFile, HeaderFieldsArePaddedAndCut) {
    const auto file = tf::encode_firmware_file("TMX", "12345", {}, kKey);
    EXPECT_EQ(std::string(file.begin(), file.end()), "TMX         1234");
    std::vector<uint8_t> nul(16, 'A');
    nul[4] = 0;
    EXPECT_EQ(tf::decode_firmware_file(nul, kKey)->type_text(), "AAAA");
}

TEST(FirmwareFile, ModelCheckOnSixCharacters) {
    EXPECT_TRUE(tf::firmware_type_matches("TMX-410B-KEY", "TMX-410B KEY"));
    EXPECT_TRUE(tf::firmware_type_matches("TMX-41xxxxxx", "TMX-410B"));
    EXPECT_FALSE(tf::firmware_type_matches("TMX-510B-KEY", "TMX-410B KEY"));
    EXPECT_FALSE(tf::firmware_type_matches("TMX-410B-KEY", ""));  // no reader model read
    EXPECT_FALSE(tf::firmware_type_matches("TMX", "TMX-410B"));
}

TEST(FirmwareFile, KeyTextRoundTrips) {
    EXPECT_EQ(tf::parse_firmware_key(tf::firmware_key_text(kKey)), kKey);
    EXPECT_EQ(tf::parse_firmware_key("0011223344556677")->bytes[7], 0x77);
    for (const char* bad : {"", "00112233445566", "001122334455667788", "00112233445566GG"})
        EXPECT_FALSE(tf::parse_firmware_key(bad)) << bad;
}

TEST_F(FirmwareFileOnDisk, LoadGivesEachOutcome) {
    using S = tf::FirmwareLoadStatus;
    const auto good = write(
        "good.wfw",
        tf::encode_firmware_file("TMX-410B-KEY", "0120", std::vector<uint8_t>{1, 2, 3}, kKey));
    const auto other = write("other.wfw", tf::encode_firmware_file("ABC-410B-KEY", "0120",
                                                                   std::vector<uint8_t>{7}, kKey));
    const auto stub = write("stub.wfw", {1, 2, 3});

    auto load = tf::load_firmware_file("  " + good + " ", "TMX-410B KEY");
    EXPECT_EQ(load.status, S::Ok);
    EXPECT_EQ(load.image->checksum, 6);
    EXPECT_EQ(tf::firmware_load_message(load.status), "Firmware load ok.");

    load = tf::load_firmware_file(other, "TMX-410B KEY");
    EXPECT_EQ(load.status, S::WrongType);
    EXPECT_TRUE(load.image);  // the header is still shown
    EXPECT_EQ(tf::firmware_load_message(load.status), "Firmware type error!");

    EXPECT_EQ(tf::load_firmware_file("   ", "TMX-410B").status, S::NoFileName);
    EXPECT_EQ(tf::firmware_load_message(S::NoFileName), "Select firmware file.");
    EXPECT_EQ(tf::load_firmware_file((dir_ / "none.wfw").string(), "TMX-410B").status,
              S::CannotOpen);
    EXPECT_EQ(tf::load_firmware_file(stub, "TMX-410B").status, S::CannotOpen);
    EXPECT_EQ(tf::load_firmware_file(dir_.string(), "TMX-410B").status, S::CannotOpen);
    EXPECT_EQ(tf::firmware_load_message(S::CannotOpen), "Firmware load error!");

    // Another key is a setting, not a rebuild.
    tf::FirmwareSettings settings;
    settings.key = *tf::parse_firmware_key("0102030405060708");
    const auto keyed =
        write("keyed.wfw",
              tf::encode_firmware_file("TMX-410B", "0110", std::vector<uint8_t>{9}, settings.key));
    EXPECT_EQ(tf::load_firmware_file(keyed, "TMX-410B", settings).image->buffer[0], 9);

    // No image, or more than the reader takes, is refused rather than
    // downloaded as nothing or cut; exactly the cap loads.
    struct Size {
        size_t bytes;
        S status;
        const char* reason;
    };
    for (const Size& c : {Size{0, S::BadImage, "the image is empty"}, Size{63488, S::Ok, ""},
                          Size{63489, S::BadImage,
                               "the image is 63489 bytes, more than the 63488 the reader takes"},
                          Size{70000, S::BadImage,
                               "the image is 70000 bytes, more than the 63488 the reader takes"}}) {
        SCOPED_TRACE(c.bytes);
        const auto file = write(
            "sized.wfw", tf::encode_firmware_file("TMX-410B", "0110", counting(c.bytes), kKey));
        load = tf::load_firmware_file(file, "TMX-410B");
        EXPECT_EQ(load.status, c.status);
        EXPECT_EQ(load.reason, c.reason);
        EXPECT_EQ(tf::firmware_load_message(load.status),
                  c.status == S::Ok ? "Firmware load ok." : "Firmware load error!");
    }
}

// A FIFO or a device named as the firmware file fails at once: nothing
// waits for a writer, nothing reads without end.
TEST_F(FirmwareFileOnDisk, OnlyRegularFilesLoad) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(20), "firmware loads");
    const std::string fifo = (dir_ / "pipe.wfw").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        const tf::FirmwareLoad load = tf::load_firmware_file(path, "TMX-410B");
        EXPECT_EQ(load.status, tf::FirmwareLoadStatus::CannotOpen) << path;
        EXPECT_EQ(load.reason, "Not a regular file") << path;
    }
}
