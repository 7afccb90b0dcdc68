#include "desktop/single_instance.h"

namespace quillon::desktop {

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}
SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim() { return true; }

bool SingleInstance::SendActivation() { return false; }

}  // namespace quillon::desktop
