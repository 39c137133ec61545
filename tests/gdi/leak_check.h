// Fixtures that fail a test which does not give back every GDI object it
// made.
#pragma once

#include <gdi/gdi.h>
#include <gdi/soft.h>
#include <gtest/gtest.h>

#include <cstddef>

class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = gdi::soft::LiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(gdi::soft::LiveObjectCount(), live_) << "objects leaked"; }

private:
    std::size_t live_ = 0;
};

// The same with a memory DC for the test, deleted before the count.
class MemoryDcTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        LeakCheckedTest::SetUp();
        dc_ = gdi::CreateCompatibleDC(nullptr);
    }
    void TearDown() override {
        gdi::DeleteDC(dc_);
        LeakCheckedTest::TearDown();
    }
    gdi::HDC dc_ = nullptr;
};
