// A node of a run configuration's component outline: one component the user may choose to
// install, with the Path of every file item that belongs to it.
#pragma once

#include "browsing/outline_nodes.h"
#include "core/string_list.h"

#include <memory>

namespace qva {

class TSelInstNode : public TMyNode {
    QVA_CLASS(TSelInstNode, TMyNode)
    explicit TSelInstNode(TComponent* owner = nullptr);
    ~TSelInstNode() override;

    TStringList* FileList() const { return fileList_.get(); }
    void Assign(const TPersistent* source) override;

private:
    std::unique_ptr<TStringList> fileList_;
};

}  // namespace qva
