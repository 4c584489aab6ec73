// Placeholder while the tutorial player is written.
export async function playTutorial(d) {
  const scene = await d.scene();
  await d.shot(`${scene}-tutorial-entry`);
  return { blocked: `tutorial player not written yet (at ${scene})` };
}
