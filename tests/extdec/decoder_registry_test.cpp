/*
 * Checks the registry that names which decoder plug-in library is in use, and the creation of the
 * decoder control from it. Each fixture test starts from an empty class registry and a temporary
 * folder. RegisterDecoderDll and RegisterDecoderPlugin write the registered path, and
 * RegisteredPath reads it back through ClassRegistry. Plug-ins are copies of the sample plug-in
 * under new names, so each registration is a distinct file. Paths are compared in canonical form.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QWidget>

#include "decoder_kit/decoder_registration.h"
#include "extdec/decoder_registry.h"
#include "extdec_fixtures.h"
#include "platform/errors.h"

namespace zelk {
namespace {

using test::Canonical;
using test::RegisteredPath;
using test::SamplePluginPath;

class DecoderRegistryTest : public test::ClassRegistryTest {
 protected:
  // A second copy of the sample plug-in under another name.
  QString pluginCopy(const QString& name) {
    return test::CopyLibrary(dir_, SamplePluginPath(), name);
  }
};

// Every decoder plug-in the build makes must load as a plug-in, offer the
// control factory and export its self-registration.
TEST(DecoderPluginsTest, EveryBuiltPluginLoads) {
  // ZELK_BUILT_PLUGINS holds the expected file names joined by "|". Asserting that the list is
  // non-empty keeps the final loop from passing with nothing to check.
  const QStringList expected =
      QString::fromUtf8(ZELK_BUILT_PLUGINS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
  ASSERT_FALSE(expected.isEmpty());
  const QDir dir(QString::fromUtf8(ZELK_PLUGIN_DIR));
  QStringList found;
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
    // Files that are not libraries are ignored. Each library found must load, cast to
    // DecoderControlFactory, carry the matching IID and resolve kDllRegisterServer.
    if (!QLibrary::isLibrary(file.fileName())) continue;
    found << file.fileName();
    SCOPED_TRACE(file.fileName().toStdString());
    QPluginLoader loader(file.absoluteFilePath());
    QObject* root = loader.instance();
    ASSERT_NE(root, nullptr) << loader.errorString().toStdString();
    EXPECT_NE(qobject_cast<DecoderControlFactory*>(root), nullptr);
    EXPECT_EQ(loader.metaData().value(QStringLiteral("IID")).toString(),
              QStringLiteral(ZelkDecoderControlFactory_iid));
    QLibrary library(file.absoluteFilePath());
    EXPECT_NE(library.resolve(kDllRegisterServer), nullptr);
  }
  for (const QString& name : expected) EXPECT_TRUE(found.contains(name)) << name.toStdString();
}

// Each registration returns the path registered before it: empty text for the first call, then a.
TEST_F(DecoderRegistryTest, RegisteringReturnsThePathNamedBefore) {
  const QString a = pluginCopy(QStringLiteral("pdg2a.so"));
  const QString b = pluginCopy(QStringLiteral("pdg2b.so"));

  EXPECT_EQ(RegisterDecoderDll(a), QString());
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(a));
  EXPECT_EQ(Canonical(RegisterDecoderDll(b)), Canonical(a));
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(b));
  EXPECT_EQ(Canonical(RegisteredDecoderDll()), Canonical(b));
}

// What a plug-in's DllRegisterServer calls: it names the file that holds the
// address given, and when no loaded file holds it, it keeps the decoder
// registered before instead of naming an empty path.
TEST_F(DecoderRegistryTest, ThePluginHelperNamesTheFileHoldingTheAddressOrKeepsTheOldOne) {
  const QString before = pluginCopy(QStringLiteral("pdg2a.so"));
  RegisterDecoderDll(before);
  // A stack address, a heap address and null lie in no loaded file. Each call returns -1 and the
  // earlier registration stays.
  const int onStack = 0;
  const auto onHeap = std::make_unique<int>(0);
  for (const void* nowhere :
       {static_cast<const void*>(&onStack), static_cast<const void*>(onHeap.get()),
        static_cast<const void*>(nullptr)}) {
    EXPECT_EQ(RegisterDecoderPlugin(nowhere), -1);
    EXPECT_EQ(Canonical(RegisteredPath()), Canonical(before));
  }

  // A static in this test program lies in its executable, so that file becomes the registered
  // decoder and the call returns 0.
  static const int inThisProgram = 0;
  EXPECT_EQ(RegisterDecoderPlugin(&inThisProgram), 0);
  EXPECT_EQ(Canonical(RegisteredPath()), Canonical(QCoreApplication::applicationFilePath()));
  EXPECT_EQ(Canonical(RegisteredDecoderDll()), Canonical(QCoreApplication::applicationFilePath()));
}

// A text file and a missing path are both refused. Each call still returns the current
// registration, a, and a stays registered.
TEST_F(DecoderRegistryTest, AFileThatIsNoDecoderChangesNothing) {
  const QString a = pluginCopy(QStringLiteral("pdg2a.so"));
  RegisterDecoderDll(a);
  const QString text = dir_.filePath(QStringLiteral("pdgtext.so"));
  ASSERT_TRUE(test::WriteFile(text, "not a library"));

  for (const QString& path : {text, dir_.filePath(QStringLiteral("missing.so"))}) {
    EXPECT_EQ(Canonical(RegisterDecoderDll(path)), Canonical(a));
    EXPECT_EQ(Canonical(RegisteredPath()), Canonical(a));
  }
}

// The control comes from the registered plug-in, and its widget is parented to the given widget.
// Resetting the control leaves the parent with no child widgets.
TEST_F(DecoderRegistryTest, TheControlComesFromThePluginTheRegistryNames) {
  RegisterDecoderDll(SamplePluginPath());
  QWidget parent;
  std::unique_ptr<DecoderControl> control = CreateDecoderControl(&parent);
  ASSERT_NE(control, nullptr);
  ASSERT_NE(control->widget(), nullptr);
  EXPECT_EQ(control->widget()->parentWidget(), &parent);
  EXPECT_EQ(Canonical(ModulePathContaining(*reinterpret_cast<void**>(control.get()))),
            Canonical(SamplePluginPath()));
  control.reset();
  EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
}

// An empty registered path and a file that is not a library both make CreateDecoderControl throw
// an Error whose message starts with kClassNotRegisteredText.
TEST_F(DecoderRegistryTest, CreatingTheControlFailsWhenNoWorkingPluginIsRegistered) {
  const QString text = dir_.filePath(QStringLiteral("pdgtext.so"));
  ASSERT_TRUE(test::WriteFile(text, "not a library"));
  QWidget parent;
  for (const QString& registered : {QString(), text}) {
    ClassRegistry::setDefaultValue(QString::fromLatin1(ClassRegistry::kPdg2LibTypeLib), registered);
    try {
      CreateDecoderControl(&parent);
      ADD_FAILURE() << "no error for " << registered.toStdString();
    } catch (const Error& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(kClassNotRegisteredText)))
          << e.message().toStdString();
    }
  }
}

}  // namespace
}  // namespace zelk
