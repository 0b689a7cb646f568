// A host scene with a BundleManager: downloads the server's archives, then looks up one
// resource by name in them.
//   example_bundle_host URL RESOURCE
#include <chrono>
#include <iostream>
#include <thread>

#include "delivery/bundle_manager.hpp"
#include "platform/engine/engine.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: example_bundle_host URL RESOURCE\n";
    return 2;
  }
  lectio::engine::Engine engine;
  auto* holder = engine.CreateObject("BundleManager");
  auto* manager = holder->AddComponent<lectio::BundleManager>();
  manager->_bundleLoader = holder->AddComponent<lectio::BundleLoader>();
  lectio::BundleManager::Inst()->Init(argv[1]);
  while (manager->_bundleLoader->Busy()) {
    engine.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::cout << "download rate " << manager->_bundleLoader->GetDownloadRate() << "\n";
  if (auto text = manager->Load(argv[2], lectio::AssetType::Text)) {
    std::cout << argv[2] << ": " << text->text() << "\n";
  } else if (auto any = manager->Load(argv[2])) {
    std::cout << argv[2] << ": " << any->bytes.size() << " bytes from " << any->archive->name() << "\n";
  } else {
    return 1;
  }
  return 0;
}
