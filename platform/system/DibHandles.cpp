// Bitmap handles: the picture lives in the handle table until the handle is closed.
#include "platform/system/DibHandles.h"

#include <utility>

namespace parlune::platform {
namespace {

class DibObject : public KernelObject {
public:
    explicit DibObject(Dib picture) : m_picture(std::make_shared<const Dib>(std::move(picture))) {}
    const std::shared_ptr<const Dib>& picture() const { return m_picture; }

private:
    std::shared_ptr<const Dib> m_picture;
};

}  // namespace

HANDLE openDibHandle(Dib picture) { return openHandle(std::make_shared<DibObject>(std::move(picture))); }

std::shared_ptr<const Dib> dibOfHandle(HANDLE handle) {
    const auto object = std::dynamic_pointer_cast<DibObject>(handleObject(handle));
    return object ? object->picture() : nullptr;
}

}  // namespace parlune::platform
