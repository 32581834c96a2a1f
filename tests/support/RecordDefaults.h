#pragma once
// What a data record holds after reading an object without any of its fields, written back:
// the defaults a file that leaves a field out gets.
#include <gtest/gtest.h>

#include "platform/Fields.h"

template <class T>
Json DefaultsFromEmptyObject() {
    T record;
    LoadContext ctx;
    ctx.file = "test";
    T::StaticType().ReadFields(&record, Json::object(), ctx, {});
    EXPECT_TRUE(ctx.ok());
    SaveContext save;
    return T::StaticType().WriteFields(&record, save);
}
