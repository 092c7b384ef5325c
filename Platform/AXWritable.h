#pragma once
// Writing an attribute of another app's element: selecting a row, moving a scroll bar. A backend
// whose elements take writes implements this beside AXNode.
#include "Platform/AXElement.h"

#include <string_view>

namespace kivo {

class AXWritable {
public:
    virtual ~AXWritable() = default;
    // Blocks on the other app like AXNode::press(); true when the app took the value.
    virtual bool setAttribute(std::string_view name, const AXValue& value) = 0;

    // False for an empty element and for one whose backend cannot write.
    static bool set(const AXElement& element, std::string_view name, const AXValue& value) {
        auto* writable = dynamic_cast<AXWritable*>(element.node().get());
        return writable && writable->setAttribute(name, value);
    }
};

} // namespace kivo
