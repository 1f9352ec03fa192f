// A window's icon as form files carry it: the binary "Data" holding an icon file. Nothing on this
// desktop draws window icons, but a form read and written back must keep its icon whole.
#pragma once

#include "core/persistent.h"

#include <cstdint>
#include <vector>

namespace qva {

class TIcon : public TPersistent {
    QVA_CLASS(TIcon, TPersistent)
    TIcon() = default;
    bool Empty() const { return data_.empty(); }
    // The icon file's bytes.
    const std::vector<uint8_t>& Data() const { return data_; }
    void SetData(std::vector<uint8_t> data) { data_ = std::move(data); }
    void Assign(const TPersistent* source) override;

protected:
    void DefineProperties(TFiler& filer) override;

private:
    std::vector<uint8_t> data_;
};

}  // namespace qva
