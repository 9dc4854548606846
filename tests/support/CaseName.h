#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace hxTest {

// Names each case of a parameterised suite after its `name` member, so test lists and results say
// which case ran instead of dumping its bytes. Characters a test name cannot hold become '_'.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};

// Names the cases of a suite whose parameter is the big-endian flag.
struct ByteOrderName {
    template <class Flag>
    std::string operator()(const ::testing::TestParamInfo<Flag>& info) const
    {
        return info.param ? "BigEndian" : "LittleEndian";
    }
};

} // namespace hxTest
