/*
 * Reads the ad networks' settings from JSON and accepts them only as a whole. LoadFromContent
 * starts from the defaults and hands them to Read, which fills a copy, range-checks both networks
 * in it and assigns it back only when no error was collected. The Check helpers add their errors
 * to one LoadContext and carry on, so a single load can report several bad fields.
 */
#include "engine/ads/AdSettings.h"

#include <cstdio>

#include "engine/content/ContentFiles.h"
#include "platform/Debug.h"

namespace {
// %g keeps the messages short: 0.2f widened to double prints as 0.2, and 1e9 as 1e+09.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Both bounds are allowed. NaN fails both comparisons and so is reported as well.
void CheckRange(LoadContext& c, const char* field, double v, double lo, double hi) {
    if (v >= lo && v <= hi) return;
    LoadContext::FieldScope s(c, field);
    c.Error("must be within " + Num(lo) + " .. " + Num(hi) + ", got " + Num(v));
}

void CheckFormat(LoadContext& c, const char* name, const AdFormatSettings& f) {
    LoadContext::FieldScope s(c, name);
    CheckRange(c, "countdown", f.countdown, 0, 600);
    if (f.autoClose > 600) CheckRange(c, "autoClose", f.autoClose, -1, 600);   // any negative value waits for the tap
}

void CheckNetwork(LoadContext& c, const char* name, const AdNetworkSettings& n) {
    LoadContext::FieldScope s(c, name);
    CheckRange(c, "initLatency", n.initLatency, 0, 60);
    CheckRange(c, "loadLatency", n.loadLatency, 0, 60);
    CheckRange(c, "fillRate", n.fillRate, 0, 1);
    CheckRange(c, "rewardAmount", n.rewardAmount, 0, 1e9);
    CheckRange(c, "paidValueMicros", static_cast<double>(n.paidValueMicros), 0, 1e12);
    CheckFormat(c, "interstitial", n.interstitial);
    CheckFormat(c, "rewarded", n.rewarded);
    if (n.currencyCode.size() != 3) {
        LoadContext::FieldScope f(c, "currencyCode");
        c.Error("expected a three-letter currency code, got \"" + n.currencyCode + "\"");
    }
}
} // namespace

bool AdSettings::Read(const Json& j, const std::string& file, AdSettings& out, std::vector<std::string>& errors) {
    LoadContext c;
    c.file = file;
    if (!j.is_object()) {
        c.Error("expected an object of ad settings, got " + j.dump());
    } else {
        AdSettings read = out;
        StaticType().ReadFields(&read, j, c, {});
        // Ranges are checked only after the fields were read without error, so a value of the
        // wrong type does not bring range errors with it.
        if (c.ok()) {
            CheckNetwork(c, "networkA", read.networkA);
            CheckNetwork(c, "networkB", read.networkB);
        }
        if (c.ok()) out = std::move(read);
    }
    // Appended, so errors the caller already holds stay in the list.
    errors.insert(errors.end(), c.errors.begin(), c.errors.end());
    return c.ok();
}

AdSettings AdSettings::LoadFromContent() {
    AdSettings s;
    if (!ContentFiles::Exists(kFile)) return s;
    Json j;
    std::string error;
    if (!ContentFiles::ReadJson(kFile, j, error)) {
        Debug::LogError(error + " (the ad networks keep their default settings)");
        return s;
    }
    std::vector<std::string> errors;
    // After a failure s still holds the defaults, because Read assigns only on success.
    if (!Read(j, kFile, s, errors))
        for (auto& e : errors) Debug::LogError(e + " (the ad networks keep their default settings)");
    return s;
}
