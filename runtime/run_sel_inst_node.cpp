/*
 * Registers FileList as the node's stored property; Assign copies the list along with the base
 * node's data when the source is also a TSelInstNode.
 */
#include "runtime/run_sel_inst_node.h"

#include "core/class_registry.h"

namespace qva {

QVA_DEFINE_CLASS(TSelInstNode) { c.Strings("FileList", &TSelInstNode::FileList); }

TSelInstNode::TSelInstNode(TComponent* owner) : TMyNode(owner), fileList_(std::make_unique<TStringList>()) {}

TSelInstNode::~TSelInstNode() = default;

void TSelInstNode::Assign(const TPersistent* source) {
    TMyNode::Assign(source);
    if (auto* s = dynamic_cast<const TSelInstNode*>(source)) fileList_->Assign(s->FileList());
}

}  // namespace qva
