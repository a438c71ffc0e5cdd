/*
 * Tests formatDateTime. It renders a date picture and then a time picture, and force24 overrides
 * the 12-hour "hh". An impossible date or time gives empty text. Each part is cut to 49 bytes
 * without splitting a UTF-8 character.
 */
#include "base/DateTimeFormat.h"
#include "base/Gbk.h"

#include <gtest/gtest.h>

using namespace pb;

TEST(FormatDateTime, PicturesAndTwentyFourHourSwitch) {
    const DateTime afternoon{2019, 3, 8, 16, 5, 7};
    struct Case {
        const char* date;
        const char* time;
        bool force24;
        const char* expected;
    } cases[] = {
        {"", "hh:mm:ss", true, "16:05:07"},
        {"", "hh:mm:ss", false, "04:05:07"},
        {"", "HH:mm:ss", false, "16:05:07"},
        {"yyyy-MM-dd ", "HH:mm:ss", false, "2019-03-08 16:05:07"},
        {"yyyy-M-d", "", false, "2019-3-8"},
        {"yy", "HH:mm", false, "16:05"}, // a date picture under 3 characters is not rendered
        {"yyyy-MM-dd", "ss", false, "2019-03-08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(afternoon, c.date, c.time, c.force24), c.expected)
            << c.date << "|" << c.time;
    // In 12-hour form midnight shows as 12, and 12:40 stays 12.
    EXPECT_EQ(formatDateTime({2019, 3, 8, 0, 0, 0}, "", "hh:mm:ss", false), "12:00:00");
    EXPECT_EQ(formatDateTime({2019, 3, 8, 12, 40, 0}, "", "hh:mm:ss", false), "12:40:00");
}

TEST(FormatDateTime, InvalidDateGivesEmptyText) {
    // 2019 is not a leap year, so 29 February is refused, while 2020 accepts it.
    EXPECT_EQ(formatDateTime({2019, 2, 29, 0, 0, 0}, "yyyy-MM-dd", "", false), "");
    EXPECT_EQ(formatDateTime({2020, 2, 29, 0, 0, 0}, "yyyy-MM-dd", "", false), "2020-02-29");
    EXPECT_EQ(formatDateTime({2019, 13, 1, 0, 0, 0}, "yyyy-MM-dd", "", false), "");
    EXPECT_EQ(formatDateTime({2019, 1, 1, 24, 0, 0}, "", "HH:mm:ss", false), "");
}

TEST(FormatDateTime, EachPartIsCutTo49Bytes) {
    std::string longPicture(60, '-');
    longPicture = "yyyy" + longPicture;
    // "yyyy" plus 60 dashes renders to 64 bytes and is cut to 49.
    EXPECT_EQ(formatDateTime({2019, 1, 1, 0, 0, 0}, longPicture, "", false).size(), 49u);
    // A character the cut would split goes whole: "19" and 15 of the 17.
    std::string wide = "yy'";
    for (int i = 0; i < 17; ++i)
        wide += "年";
    const std::string cut = formatDateTime({2019, 1, 1, 0, 0, 0}, wide + "'", "", false);
    // "19" takes 2 bytes and each 年 takes 3, so 2 + 15 × 3 = 47 fits within 49, while a 16th would
    // need 50.
    EXPECT_EQ(cut.size(), 2u + 15 * 3);
    EXPECT_TRUE(isValidUtf8(cut));
}
