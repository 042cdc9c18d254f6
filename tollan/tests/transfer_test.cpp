#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "interface.h"

namespace {

void fill_with_garbage(void* memory, size_t size) {
    auto* bytes = static_cast<unsigned char*>(memory);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(0xA5 ^ (i * 37));
}

void expect_defaults(const Trans& t) {
    EXPECT_EQ(t.method, WriteType);
    EXPECT_EQ(t.isfileopen, 0);
    EXPECT_EQ(t.isfileopen2, 0);
    EXPECT_EQ(t.filename, nullptr);
    EXPECT_EQ(t.filename2, nullptr);
    EXPECT_EQ(t.filesize, 0);
    EXPECT_EQ(t.filesize2, 0);
    EXPECT_EQ(t.baudrate, 9600);
    EXPECT_EQ(t.databit, 8);
    EXPECT_EQ(t.stopbit, 1);
    EXPECT_EQ(t.parity, 0);
    for (size_t i = 0; i < sizeof t.usbline; ++i) {
        EXPECT_EQ(t.usbline[i], '\0') << "usbline[" << i << "]";
        EXPECT_EQ(t.ttyline[i], '\0') << "ttyline[" << i << "]";
    }
    EXPECT_EQ(t.time.WriteBegin, 0);
    EXPECT_EQ(t.time.WriteEnd, 0);
    EXPECT_EQ(t.time.ReadBegin, 0);
    EXPECT_EQ(t.time.ReadEnd, 0);
    EXPECT_EQ(t.time.WriteReadBegin, 0);
    EXPECT_EQ(t.time.WriteReadEnd, 0);
    EXPECT_EQ(t.loopback, 0);
}

TEST(TollanTransferRecord, HasTheSharedLayout) {
    static_assert(sizeof(methodType) == 4);
    static_assert(WriteType == 0 && ReadType == 1 && WriteReadType == 2);
    static_assert(sizeof(Trans::usbline) == 10 && sizeof(Trans::ttyline) == 10);
    static_assert(sizeof(Time) == 6 * sizeof(time_t));
    // Declaration order is what the window code relies on.
    static_assert(offsetof(Trans, method) < offsetof(Trans, isfileopen));
    static_assert(offsetof(Trans, isfileopen2) < offsetof(Trans, filename));
    static_assert(offsetof(Trans, filename2) < offsetof(Trans, filesize));
    static_assert(offsetof(Trans, filesize2) < offsetof(Trans, baudrate));
    static_assert(offsetof(Trans, baudrate) < offsetof(Trans, databit));
    static_assert(offsetof(Trans, databit) < offsetof(Trans, stopbit));
    static_assert(offsetof(Trans, stopbit) < offsetof(Trans, parity));
    static_assert(offsetof(Trans, parity) < offsetof(Trans, usbline));
    static_assert(offsetof(Trans, ttyline) < offsetof(Trans, time));
    static_assert(offsetof(Trans, time) < offsetof(Trans, loopback));
    static_assert(offsetof(Time, WriteBegin) < offsetof(Time, WriteEnd));
    static_assert(offsetof(Time, WriteEnd) < offsetof(Time, ReadBegin));
    static_assert(offsetof(Time, ReadEnd) < offsetof(Time, WriteReadBegin));
    static_assert(offsetof(Time, WriteReadBegin) < offsetof(Time, WriteReadEnd));
}

TEST(TollanInitialTransfer, OverwritesEveryFieldOfAGarbageRecord) {
    Trans t;
    fill_with_garbage(&t, sizeof t);
    initialTransfer(&t);
    expect_defaults(t);
}

TEST(TollanInitialTransfer, WritesNothingOutsideTheRecord) {
    Trans records[3];
    fill_with_garbage(records, sizeof records);
    Trans before[3];
    std::memcpy(before, records, sizeof records);

    initialTransfer(&records[1]);

    EXPECT_EQ(std::memcmp(&records[0], &before[0], sizeof(Trans)), 0);
    EXPECT_EQ(std::memcmp(&records[2], &before[2], sizeof(Trans)), 0);
    expect_defaults(records[1]);
}

TEST(TollanInitialTransfer, LeavesWhatTheFileNamesPointedTo) {
    char first[] = "first.bin";
    char second[] = "second.bin";
    Trans t;
    fill_with_garbage(&t, sizeof t);
    t.filename = first;
    t.filename2 = second;
    initialTransfer(&t);
    EXPECT_EQ(t.filename, nullptr);
    EXPECT_EQ(t.filename2, nullptr);
    EXPECT_STREQ(first, "first.bin");
    EXPECT_STREQ(second, "second.bin");
}

}  // namespace
