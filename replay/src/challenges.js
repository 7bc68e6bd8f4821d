// The challenges a scheduled run reached (the program logs each as it is reached, in step mode),
// named from the program's table with their goal and lesson, each in an element whose
// data-challenge-reached is the challenge's id. A challenge not reached, or one the table does
// not have, has none.

import { seconds } from './grammar.js';

// The page's data's `challenges`, [[when (absolute), id], ...], as the table's challenges reached,
// each once, at its first time: [{ t, challenge }].
export function reachedChallenges(data) {
  const table = data.program.challenges || [];
  const reached = [];
  for (const [t, id] of data.challenges || []) {
    const challenge = table.find((c) => c.id === id);
    if (challenge && !reached.some((r) => r.challenge === challenge)) reached.push({ t, challenge });
  }
  return reached;
}

// Puts the challenges reached at the start of `into`. Returns show(t, predicting): while
// predicting, a challenge is hidden until the cursor has reached it, as the rest of the future is.
export function showChallenges(data, into) {
  const reached = reachedChallenges(data);
  if (!reached.length) return () => {};
  const box = document.createElement('div');
  box.className = 'challenges';
  const heading = document.createElement('h2');
  heading.textContent = reached.length === 1 ? 'Challenge reached' : 'Challenges reached';
  box.append(heading);
  const items = reached.map(({ t, challenge }) => {
    const item = document.createElement('div');
    item.className = 'challenge';
    item.dataset.challengeReached = challenge.id;
    const goal = document.createElement('p');
    const when = document.createElement('strong');
    when.textContent = `At ${seconds(t)}: `;
    goal.append(when, challenge.goal);
    const lesson = document.createElement('p');
    lesson.className = 'lesson';
    lesson.textContent = challenge.lesson;
    item.append(goal, lesson);
    box.append(item);
    return { t, item };
  });
  into.prepend(box);
  return (t, predicting) => {
    for (const { t: at, item } of items) item.hidden = predicting && t < at;
    box.hidden = items.every(({ item }) => item.hidden);
  };
}
